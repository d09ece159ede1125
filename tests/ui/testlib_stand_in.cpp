// The few out-of-line parts of Qt's test library that the window tests use,
// for a Qt built without that library (the Qt for Windows of the cross
// build). Key and mouse simulation and QSignalSpy are header code of the
// test library over QtGui; they need only these.
#include <QtTest/qtestkeyboard.h>
#include <QtTest/qtestmouse.h>

QT_BEGIN_NAMESPACE

namespace QTestPrivate {
Qt::MouseButtons qtestMouseButtons = Qt::NoButton;
}

namespace QTest {

int lastMouseTimestamp = 0;

// No pause between simulated events.
int defaultKeyDelay() { return -1; }
int defaultMouseDelay() { return -1; }

// No test of Qt's own runs here, so none has failed.
bool runningTest() { return false; }
bool currentTestFailed() { return false; }

Qt::Key asciiToKey(char ascii)
{
    switch (ascii) {
    case '\b':
        return Qt::Key_Backspace;
    case '\t':
        return Qt::Key_Tab;
    case '\r':
    case '\n':
        return Qt::Key_Return;
    case 0x1b:
        return Qt::Key_Escape;
    case 0x7f:
        return Qt::Key_Delete;
    default:
        break;
    }
    // Printable ASCII: the key codes are the upper case characters.
    if (ascii >= 'a' && ascii <= 'z')
        return Qt::Key(ascii - 'a' + 'A');
    if (ascii >= ' ' && ascii <= '~')
        return Qt::Key(ascii);
    return Qt::Key_unknown;
}

char keyToAscii(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Backspace:
        return '\b';
    case Qt::Key_Tab:
        return '\t';
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return '\r';
    case Qt::Key_Escape:
        return 0x1b;
    case Qt::Key_Delete:
        return 0x7f;
    default:
        break;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return char(key - Qt::Key_A + 'a');
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        return char(key);
    return 0;
}

} // namespace QTest

QT_END_NAMESPACE
