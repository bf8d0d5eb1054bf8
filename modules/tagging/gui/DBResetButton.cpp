/*
 * Turns a click into a switch of the catalogue file: ask for a name, force the extension, test the
 * file, then switch, through the undo history when it is available. Each early return comes before
 * the switch, so the current catalogue stays in use. The model is held weakly, and a click after
 * it has gone does nothing.
 */
#include "modules/tagging/gui/DBResetButton.h"

#include "framework/gui/widgets/FilePropertyComp.h"
#include "framework/model/DialogService.h"
#include "framework/model/HistorySource.h"
#include "modules/tagging/Ostrima.h"

DBResetButton::DBResetButton (Ostrima* m)
    : juce::ButtonPropertyComponent ("create DB", false)
    , model (m)
{
    setComponentID ("ResetDB");
    refresh();
}

DBResetButton::~DBResetButton() = default;

void DBResetButton::buttonClicked()
{
    auto* m = model.get();
    auto* db = m != nullptr ? m->getDatabase() : nullptr;

    if (db == nullptr)
        return;

    DialogService::FileRequest request;
    request.kind = DialogService::FileRequest::Kind::saveFile;
    request.title = "choose file name";
    request.initialFile = db->getFile();
    request.patterns = "*.db";
    request.useNativeDialog = true;
    request.warnAboutOverwriting = false;

    const auto chosen = DialogService::getCurrent().chooseFile (request);

    if (chosen == juce::File())
        return;

    // The extension is replaced, not appended: "kicks.txt" becomes "kicks.db", and that final name
    // is the one tested and opened.
    const auto file = chosen.withFileExtension (".db");

    // Probed first, as the file row does: a switch that cannot happen leaves no step behind.
    if (! db->isFileAcceptable (file))
    {
        const auto probe = file.existsAsFile() ? SQLLiteDB::probeFile (file.getFullPathName()) : juce::Result::fail ("its folder does not exist");
        DialogService::getCurrent().showMessage (juce::MessageBoxIconType::WarningIcon, "create DB", "could not open the tag database " + file.getFullPathName() + ": " + probe.getErrorMessage(), this);
        return;
    }

    // When no transaction can be started, the file is set directly, outside the history.
    if (HistorySource::beginTransaction ("change db", this) != nullptr)
        HistorySource::perform (new UnodableFileChange (db, file), this);
    else
        db->setFile (file.getFullPathName(), true);
}
