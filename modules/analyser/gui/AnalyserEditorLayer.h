#pragma once

/** The analyser views for the layers below them: installs the framework's editor layer and the
    reference rows (AnalyserEditorServices) in the EditorServices registry. The scratch module's
    install and the GUI tests call it; calling it again changes nothing. */
class AnalyserEditorLayer final
{
public:
    static void install();

    AnalyserEditorLayer() = delete;
};
