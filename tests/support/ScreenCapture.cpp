/*
 * Looks at and operates the X screen from outside JUCE, as a separate client would. Each capture,
 * search or click opens its own connection and closes it on return, so no display state is kept
 * between calls. The X error handler is the exception: it belongs to the whole process, and the
 * search replaces it only for its own duration.
 */
#include "ScreenCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace
{
int ignoreError (Display*, XErrorEvent*)
{
    return 0;
}

struct Connection
{
    Connection()
        : display (XOpenDisplay (nullptr))
    {
    }
    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    Display* display;
};

// Searches depth first and answers the first viewable window whose name matches exactly. A match
// that is not viewable is passed over, but its children are still searched; an empty rectangle
// means nothing was found.
juce::Rectangle<int> findIn (Display* display, Window window, const juce::String& name)
{
    // The name may be UTF-8 rather than a plain string, which XFetchName would not answer.
    XTextProperty windowName {};

    if (XGetWMName (display, window, &windowName) != 0 && windowName.value != nullptr)
    {
        const auto matches = name == juce::String::fromUTF8 ((const char*) windowName.value, (int) windowName.nitems);
        XFree (windowName.value);
        XWindowAttributes attributes;

        if (matches && XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable)
        {
            int x = 0, y = 0;
            Window child;
            // A window's own x and y are relative to its parent, which may be a frame, so its
            // origin is translated to the root's coordinates.
            XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
            return { x, y, attributes.width, attributes.height };
        }
    }

    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    juce::Rectangle<int> found;

    if (XQueryTree (display, window, &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count && found.isEmpty(); ++i)
            found = findIn (display, children[i], name);

        if (children != nullptr)
            XFree (children);
    }

    return found;
}
} // namespace

namespace vrakt::test
{
// Stays in force after the call, for every connection of the process.
void ignoreXErrors()
{
    XSetErrorHandler (ignoreError);
}

// The area must lie within the screen, since XGetImage raises an X error for pixels outside it.
juce::Image captureScreen (juce::Rectangle<int> area)
{
    Connection connection;

    if (connection.display == nullptr || area.isEmpty())
        return {};

    auto* captured = XGetImage (connection.display, DefaultRootWindow (connection.display), area.getX(), area.getY(), (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap);

    if (captured == nullptr)
        return {};

    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

    for (int y = 0; y < area.getHeight(); ++y)
    {
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto pixel = XGetPixel (captured, x, y);
            // The shifts expect red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: pixel
            // 0x336699 becomes 51, 102, 153.
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) ((pixel & captured->red_mask) >> 16), (juce::uint8) ((pixel & captured->green_mask) >> 8), (juce::uint8) (pixel & captured->blue_mask)));
        }
    }

    XDestroyImage (captured);
    return image;
}

juce::Rectangle<int> findMappedWindow (const juce::String& name)
{
    Connection connection;

    if (connection.display == nullptr)
        return {};

    // Another program's windows may go between the tree's query and the read of a name: Xlib's own
    // handler would end the test on that BadWindow.
    const auto previous = XSetErrorHandler (ignoreError);
    const auto found = findIn (connection.display, DefaultRootWindow (connection.display), name);
    // Errors arrive asynchronously; this collects the outstanding ones while the ignoring handler
    // is still installed.
    XSync (connection.display, False);
    XSetErrorHandler (previous);
    return found;
}

bool clickScreen (juce::Point<int> point)
{
    Connection connection;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    if (connection.display == nullptr || ! XTestQueryExtension (connection.display, &eventBase, &errorBase, &major, &minor))
        return false;

    // Button events carry no position, so the pointer moves first. The release must follow the
    // press, or the server would keep the button held down.
    XTestFakeMotionEvent (connection.display, -1, point.x, point.y, CurrentTime);
    XTestFakeButtonEvent (connection.display, 1, True, CurrentTime);
    XTestFakeButtonEvent (connection.display, 1, False, CurrentTime);
    // Waits until the server has processed the events; the program under the pointer may still
    // have to handle them.
    XSync (connection.display, False);
    return true;
}
} // namespace vrakt::test
