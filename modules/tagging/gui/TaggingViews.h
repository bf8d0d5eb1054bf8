#pragma once

/** The browser's views for the catalogue below them: result rows, tag cells and the settings rows of
    the catalogue's file reach the model through the EditorServices registry once this is installed. */
struct TaggingViews
{
    /** Once per process; later calls keep the first. */
    static void install();
};
