#pragma once

/** The scratch module's views for the layers below them: installs the analyser's views (and with
    them the framework's editor layer), the tagging browser's views and the scratch nodes' editor
    factory in the EditorServices registry. The plug-in entry and the GUI tests call it; calling it
    again changes nothing. */
class ScratchEditorLayer final
{
public:
    static void install();

    ScratchEditorLayer() = delete;
};
