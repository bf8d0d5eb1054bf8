#pragma once

/** The EQ's editors for the layers below them: installs the analyser views' layer and the EQ's own
    hooks (EQEditorServices) in the EditorServices registry. The scratch module's install and the GUI
    tests call it; calling it again changes nothing. */
class EQEditorLayer final
{
public:
    static void install();

    EQEditorLayer() = delete;
};
