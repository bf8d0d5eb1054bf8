#pragma once

/** The editor layer's one entry point for the layers below it: the plug-in entry and the GUI tests
    call install, which fills the process's EditorServices registry, and from then on frames open
    their own editor, products make the editor pieces and model code gets the icon set. A
    self-registering static would be dropped by the linker from a static library, so the call is
    explicit. Calling it again changes nothing. */
class EditorLayer final
{
public:
    static void install();

    EditorLayer() = delete;
};
