/*
 * Tests the editor's main window with QtTest, one fresh frmSDI per test, built over a shell opener
 * and a process starter that record their calls instead of acting. The helpers at the top grab
 * parts of the window as images and measure them: the background face, the drawn pixels, their
 * contrast, and whether a designed toolbar picture appears. The tests cover the menu tree, the
 * toolbar strip and its layout, shortcuts, the context menu, links, new windows, the about box,
 * save prompts on close and drop, memory exhaustion, and how the window queues or refuses input
 * while an Hourglass marks it busy. init must run before each test and cleanup after it. A test
 * that changes the application palette restores m_startPalette through a scope guard.
 */
#include "ResourceLimit.h"
#include "fakes/FakeMessageBox.h"
#include "fakes/FakeProcessStarter.h"
#include "fakes/FakeShellOpen.h"
#include "document/DocumentTitle.h"
#include "platform/FileName.h"
#include "platform/QtProcessStarter.h"
#include "textarea/PlainTextArea.h"
#include "textarea/TextAreaMimeData.h"
#include "textarea/tests/DragAndDrop.h"
#include "window/Layout.h"
#include "window/NewWindow.h"
#include "window/Toolbar.h"
#include "window/frmAbout.h"
#include "window/frmSDI.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// Contrast ratio of two colours by their relative luminance, from 1 (the
// same) to 21 (black on white).
double Contrast(QRgb a, QRgb b)
{
    // Relative luminance: each channel is linearised and then weighted, and the weights add up to
    // 1, so white gives 1 and black gives 0.
    const auto luminance = [](QRgb rgb) {
        const auto linear = [](int channel) {
            const double c = channel / 255.0;
            // This is the sRGB transfer curve: linear below the threshold and a power curve above
            // it. For example, channel 255 gives c = 1, and (1.055 / 1.055)^2.4 = 1.
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        // Green counts most and blue least, so pure green is far lighter than pure blue at the
        // same channel value.
        return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
    };
    // minmax orders the two luminances, so the ratio is never below 1, whichever argument is the
    // lighter colour.
    const auto [dark, light] = std::minmax({luminance(a), luminance(b)});
    // The 0.05 offsets keep the ratio finite for black: black on white gives (1 + 0.05) / (0 +
    // 0.05) = 21.
    return (light + 0.05) / (dark + 0.05);
}

// The colour most pixels of a shot have: the face its picture or text lies on.
QRgb FaceOf(const QImage &shot)
{
    // Counts every distinct ARGB value, alpha included, one entry per colour seen.
    QHash<QRgb, int> count;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            ++count[shot.pixel(x, y)];
    // The shot needs at least one pixel. When two colours tie, which one wins depends on hash
    // order, which is unspecified.
    return std::max_element(count.keyValueBegin(), count.keyValueEnd(),
                            [](const auto &a, const auto &b) { return a.second < b.second; })
        ->first;
}

// The pixels of a shot that are not its face: its picture or text.
QList<QRgb> DrawnPixels(const QImage &shot)
{
    // Compares whole ARGB values, so a pixel that differs from the face only in alpha still counts
    // as drawn.
    const QRgb face = FaceOf(shot);
    // Duplicates are kept, so the list size is the drawn area in pixels, which the callers use as
    // a count.
    QList<QRgb> drawn;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) != face)
                drawn << shot.pixel(x, y);
    // Pixels come row by row, top to bottom.
    return drawn;
}

// Whether a toolbar picture appears unchanged somewhere in a shot, its
// transparent key-coloured pixels aside.
bool ShowsPicture(const QImage &shot, const QImage &picture, QRgb key)
{
    // Tries every offset where the whole picture fits inside the shot; a picture larger than the
    // shot in either direction gets no offset and gives false.
    for (int top = 0; top + picture.height() <= shot.height(); ++top) {
        for (int left = 0; left + picture.width() <= shot.width(); ++left) {
            bool same = true;
            for (int y = 0; same && y < picture.height(); ++y) {
                for (int x = 0; same && x < picture.width(); ++x) {
                    // RGB_MASK drops the alpha byte, so an opaque grabbed pixel can match the
                    // picture's colour whatever the picture's alpha.
                    const QRgb pixel = picture.pixel(x, y) & RGB_MASK;
                    // A key-coloured pixel matches anything, so what shows through the transparent
                    // margin is never checked.
                    same = pixel == (key & RGB_MASK) || pixel == (shot.pixel(left + x, top + y) & RGB_MASK);
                }
            }
            // The first offset where every pixel matches ends the search; a mismatch stops the
            // inner loops at once through the same flag.
            if (same)
                return true;
        }
    }
    // Reached only if no offset matched.
    return false;
}

// Sets the application's palette. Its widgets take it up as the events
// carrying the change reach them: waits until the given ones have.
bool UsePalette(const QPalette &palette, const QList<QWidget *> &widgets)
{
    // setPalette posts change events; each widget's own palette changes only when its event is
    // processed.
    QApplication::setPalette(palette);
    // qWaitFor keeps processing events until the condition holds or its timeout passes, and
    // returns false on timeout, which the callers verify.
    return QTest::qWaitFor([&] {
        return std::all_of(widgets.begin(), widgets.end(), [&](const QWidget *widget) {
            // Only the Button role is compared; WithColours sets it to the new face, so a matching
            // button colour means the change arrived.
            return widget->palette().color(QPalette::Button) == palette.color(QPalette::Button);
        });
    });
}

// Starts from a copy of the given palette, so the roles it does not set, such as highlight, keep
// their values.
QPalette WithColours(QPalette palette, QColor face, QColor text)
{
    // One face colour for window, button and editing backgrounds.
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
        palette.setColor(role, face);
    // One text colour for the text on each of those faces.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(role, text);
    return palette;
}

} // namespace

// Each test gets a fresh, shown and active main window over a fake shell and
// process start, and a line edit in the client area to park the focus on.
class tst_window : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before any test.
    void initTestCase();
    // Runs before each test and each data row, building a new window.
    void init();
    void cleanup();

    void menuTreeAtStart();
    // A slot ending in _data supplies rows; QtTest runs the matching test slot once per row.
    void buttonsRunTheirEntryWithTheirFocusStep_data();
    void buttonsRunTheirEntryWithTheirFocusStep();
    void clickOnTheStrip_data();
    void clickOnTheStrip();

    void layoutWindow_data();
    void layoutWindow();
    void textAreaFollowsTheWindowAndTheStrip();
    void showToolbarAndItsCheckMark_data();
    void showToolbarAndItsCheckMark();

    void windowShortcutsInTheTextArea_data();
    void windowShortcutsInTheTextArea();
    void ctrlZReachesTheTextAreaUndo();
    void contextMenuEnablesAsATextControl_data();
    void contextMenuEnablesAsATextControl();
    void contextMenuRunsTheEditEntries();

    void helpLinksPassTheAddress_data();
    void helpLinksPassTheAddress();
    void newWindowStartsTheProgramOfThisFolder();
    void newWindowFailureIsOneMessage();
    void qtProcessStarterStartsWithoutArguments();
    void aboutBox_data();
    void aboutBox();
    void toolbarPicturesFollowThePalette();
    void aboutTitleFollowsThePalette();
    void closingPassesTheSavePrompt_data();
    void closingPassesTheSavePrompt();
    void droppedFileOpensAfterTheSavePrompt_data();
    void droppedFileOpensAfterTheSavePrompt();
    void droppedFileKeepsANameThatIsNotUtf8();
    void longPasteShowsTheHourglass_data();
    void longPasteShowsTheHourglass();
    void runningOutOfMemoryIsTold_data();
    void runningOutOfMemoryIsTold();

    void keysDuringLongWorkWaitForIt();
    void commandDuringLongWorkWaitsForIt();
    void dropDuringLongWorkIsRefused();
    void clickOnTheBusyWindowIsRefused();
    void closeDuringLongWork_data();
    void closeDuringLongWork();
    void escapeCancelsOnlyWhatMayBeCancelled_data();
    void escapeCancelsOnlyWhatMayBeCancelled();
    void progressWindowCancels_data();
    void progressWindowCancels();
    void longPasteGoesToItsEnd();

private:
    // Looks the action up by object name anywhere under the window; returns null if there is none,
    // and the first match if several share the name.
    QAction *entry(const QString &name) const;
    // Cuts every entry off its command, so a test sees which entries ran
    // without running the commands themselves. Spies by entry name.
    void isolateCommands();
    // True only when the application's focus widget is the text area itself.
    bool textAreaHasFocus() const;
    // The text area's context menu, as a right click opens it.
    QMenu *openContextMenu() const;
    // The Hourglass guards in the busy-window tests take this pointer, and the window reads it as
    // busy while one lives.
    MousePointer &pointer() const { return window->context().mousePointer; }
    // The progress window, once it shows.
    static QProgressDialog *shownProgress();

    // Records each shell open the window asks for.
    FakeShellOpen m_shell;
    // Records each process start, and can be given a failure to report.
    FakeProcessStarter m_processes;
    // Created in init and destroyed in cleanup, so no window state passes from one test to the
    // next.
    std::unique_ptr<frmSDI> window;
    // These pointers are owned by the window and are valid only between init and cleanup.
    PlainTextArea *txtNote = nullptr;
    QWidget *picToolbar = nullptr;
    // A 1×1 line edit in the client area, so the focus can be parked away from the text area and a
    // test can see whether a command moved it back.
    QLineEdit *decoy = nullptr;
    // Trigger counts by entry name; entries that share a name, like the recent files, share one
    // count.
    QHash<QString, int> m_triggered;
    // The palette the application started with; a test that changes the
    // palette puts it back.
    QPalette m_startPalette;
    // The palettes of a dark and a light desktop theme; the light theme's
    // text is not quite black.
    QPalette m_dark;
    QPalette m_light;
};

void tst_window::initTestCase()
{
    // Sends QStandardPaths writable locations to test folders, so settings a window saves do not
    // land among the user's own.
    QStandardPaths::setTestModeEnabled(true);
    // Taken before any test has touched the palette.
    m_startPalette = QApplication::palette();
    // Both theme palettes start from the start palette and change only the face and text roles.
    m_dark = WithColours(m_startPalette, QColor(0x35, 0x35, 0x35), QColor(0xee, 0xee, 0xec));
    m_light = WithColours(m_startPalette, QColor(0xf6, 0xf5, 0xf4), QColor(0x2e, 0x34, 0x36));
}

void tst_window::init()
{
    // The shell opener is long-lived, so its record is emptied for each test.
    m_shell.calls.clear();
    // Assigning a new starter clears both its recorded calls and any failure a test set.
    m_processes = FakeProcessStarter();
    m_triggered.clear();
    // No parent, so the window is top level; the shell opener and starter are members, so they
    // outlive it.
    window = std::make_unique<frmSDI>(nullptr, &m_shell, &m_processes);
    txtNote = window->findChild<PlainTextArea *>(QStringLiteral("txtNote"));
    picToolbar = window->findChild<QWidget *>(QStringLiteral("picToolbar"));
    // A failure returns from init here, before the window is shown.
    QVERIFY(txtNote && picToolbar);
    // Parented to the central widget, so it is destroyed with the window; it sits in the top-left
    // corner.
    decoy = new QLineEdit(window->centralWidget());
    decoy->setGeometry(0, 0, 1, 1);
    window->show();
    // Shortcuts and key events need the active window, so the tests wait for activation first.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // Set after activation, so every test starts with the focus off the text area.
    decoy->setFocus();
}

void tst_window::cleanup()
{
    // Destroys the window and all its children, decoy included; the raw pointers dangle until the
    // next init.
    window.reset();
}

QAction *tst_window::entry(const QString &name) const
{
    return window->findChild<QAction *>(name);
}

void tst_window::isolateCommands()
{
    // findChildren is recursive, so it reaches the menu entries, the menu-bar entries and every
    // other action that exists at this moment; actions made later are not cut off.
    for (QAction *action : window->findChildren<QAction *>()) {
        // Drops every connection from the action to the window, whatever the signal; connections
        // to other receivers stay.
        QObject::disconnect(action, nullptr, window.get(), nullptr);
        const QString name = action->objectName();
        // The name is captured by value, so each slot counts its own entry.
        connect(action, &QAction::triggered, this, [this, name] { ++m_triggered[name]; });
    }
}

bool tst_window::textAreaHasFocus() const
{
    // Compares the application's focus widget, so focus inside a child of the text area would not
    // count.
    return QApplication::focusWidget() == txtNote;
}

QProgressDialog *tst_window::shownProgress()
{
    // topLevelWidgets includes hidden ones, so only a visible dialog is returned, and the first
    // one found.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QProgressDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Compares the whole list, so any change in order, count, caption, shortcut or state fails the
// test.
void tst_window::menuTreeAtStart()
{
    // name | caption | shortcut | state, top to bottom, menu by menu.
    const QStringList expected = {
        "mnuFile|&File||",
        "mnuFileNew|&New||", "mnuFileOpen|&Open|Ctrl+O|", "mnuFileSave|&Save|Ctrl+S|",
        "mnuFileSaveAs|Save &As||", "anothersep|-||", "mnuPrint|Print|Ctrl+P|", "mnuPrintSetup|Printer Setup||",
        "separator|-||", "mnuOptionsLaunch|New &Window||", "mnuRecentFile|-||hidden",
        "mnuRecentFile|RecentFile1||hidden", "mnuRecentFile|RecentFile2||hidden", "mnuRecentFile|RecentFile3||hidden",
        "mnuRecentFile|RecentFile4||hidden", "mnuRecentFile|RecentFile5||hidden", "mnuFSep1|-||",
        "mnuFileExit|E&xit||",
        "mnuEdit|&Edit||",
        "mnuUndo|Undo||", "mnuRedo|Redo||", "editsep|-||", "mnuEditCut|Cu&t|Ctrl+X|", "mnuEditCopy|&Copy|Ctrl+C|",
        "mnuEditPaste|&Paste|Ctrl+V|", "mnuEditDelete|De&lete|Del|", "mnuEditSep1|-||",
        "mnuEditSelectAll|Select &All|Ctrl+A|", "mnuEditTime|Time / &Date||",
        "mnuSearch|&Search||",
        "mnuSearchFind|&Find|Ctrl+F|", "mnuSearchFindNext|Find &Next|F3|",
        "mnuOptions|&Options||",
        "mnuOptionsToolbar|Show &Toolbar|Ctrl+T|unchecked", "sep|-||", "mnuFonts|Change Fo&nt|Ctrl+N|",
        "mnuBackColor|Change &Background Color|Ctrl+B|", "mnuDefault|Restore Default Settings||disabled",
        "mnusep|-||", "mnuSettings|Save Settings on Exit||disabled",
        "help|&Help||",
        "mnuWWW|Quernfield Homepage||", "mnuMail|E-Mail Support (Registered Users)||", "helpsep|-||",
        "mnuAbout|About Fernmoss...||",
    };

    // Builds one row as name|caption|shortcut|state, in the format of the expected list.
    const auto describe = [](const QAction *action) {
        // A hidden entry cannot be chosen anyway: Qt reports it disabled too.
        QStringList state;
        // At most one of hidden and disabled is recorded, and hidden takes precedence.
        if (!action->isVisible())
            state << "hidden";
        else if (!action->isEnabled())
            state << "disabled";
        // Only an unset mark is noted; a checked entry adds nothing. For example,
        // mnuOptionsToolbar starts unchecked although the strip shows.
        if (action->isCheckable() && !action->isChecked())
            state << "unchecked";
        // A separator shows as "-" whatever its text. The portable text form gives the same
        // shortcut string on every platform, and an empty one when there is no shortcut.
        return QStringList{action->objectName(), action->isSeparator() ? "-" : action->text(),
                           action->shortcut().toString(QKeySequence::PortableText), state.join(',')}
            .join('|');
    };
    QStringList actual;
    // Each menu-bar action must carry a menu; its row comes before the rows of its entries.
    for (QAction *menuAction : window->menuBar()->actions()) {
        actual << describe(menuAction);
        // Only one level deep: submenus are not expanded.
        for (QAction *action : menuAction->menu()->actions())
            actual << describe(action);
    }
    // On failure QCOMPARE reports the first row that differs.
    QCOMPARE(actual, expected);
}

// NoStep means the text area never has the focus. Before means it has the focus while the command
// runs. After means the focus moves to it once the command is done.
enum FocusStep { NoStep, Before, After };

void tst_window::buttonsRunTheirEntryWithTheirFocusStep_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("focus");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<QString>("name"); // what a screen reader calls it: its command
    QTest::addColumn<QRect>("geometry"); // logical pixels in the strip

    // Buttons are 25 wide and touch within a group; a 6-pixel gap marks a separator, for example
    // Save ending at 75 and Print starting at 81.
    QTest::newRow("New") << "imgFileNew" << "mnuFileNew" << int(After) << "New" << "New" << QRect(0, 4, 25, 25);
    QTest::newRow("Open") << "imgFileOpenButton" << "mnuFileOpen" << int(After) << "Open" << "Open"
                          << QRect(25, 4, 25, 25);
    QTest::newRow("Save") << "imgSaveButton" << "mnuFileSave" << int(NoStep) << "Save" << "Save"
                          << QRect(50, 4, 25, 25);
    QTest::newRow("Print") << "imgPrintButton" << "mnuPrint" << int(NoStep) << "Print" << "Print"
                           << QRect(81, 4, 25, 25);
    QTest::newRow("Find") << "imgFindButton" << "mnuSearchFind" << int(Before) << "Find" << "Find"
                          << QRect(106, 4, 25, 25);
    QTest::newRow("Undo") << "SoftBttn2" << "mnuUndo" << int(NoStep) << "Undo" << "Undo" << QRect(137, 4, 25, 25);
    QTest::newRow("Redo") << "imgRedo" << "mnuRedo" << int(NoStep) << "Redo" << "Redo" << QRect(163, 4, 25, 25);
    QTest::newRow("Cut") << "imgCutButton" << "mnuEditCut" << int(Before) << "Cut" << "Cut" << QRect(193, 4, 25, 25);
    QTest::newRow("Copy") << "imgCopyButton" << "mnuEditCopy" << int(Before) << "Copy" << "Copy"
                          << QRect(218, 4, 25, 25);
    QTest::newRow("Paste") << "imgPasteButton" << "mnuEditPaste" << int(Before) << "Paste" << "Paste"
                           << QRect(243, 4, 25, 25);
    QTest::newRow("Delete") << "SoftBttn3" << "mnuEditDelete" << int(NoStep) << "Delete" << "Delete"
                            << QRect(268, 4, 25, 25);
    QTest::newRow("Font") << "imgFontButton" << "mnuFonts" << int(NoStep) << "Change Font" << "Change Font"
                          << QRect(299, 4, 25, 25);
    QTest::newRow("Colour") << "imgColorButton" << "mnuBackColor" << int(NoStep) << "Change Background Color"
                            << "Change Background Color" << QRect(324, 4, 25, 25);
    QTest::newRow("Home page") << "imgWWWButton" << "mnuWWW" << int(NoStep) << "QRN Homepage"
                               << "Quernfield Homepage" << QRect(355, 4, 25, 25);
    QTest::newRow("Mail") << "imgMailButton" << "mnuMail" << int(NoStep) << "E-Mail Support (Registered Users)"
                          << "E-Mail Support (Registered Users)" << QRect(380, 4, 25, 25);
    QTest::newRow("About") << "SoftBttn1" << "mnuAbout" << int(After) << "About Fernmoss" << "About Fernmoss"
                           << QRect(405, 4, 25, 25);
}

void tst_window::buttonsRunTheirEntryWithTheirFocusStep()
{
    QFETCH(QString, button);
    QFETCH(QString, entry);
    QFETCH(int, focus);
    QFETCH(QString, tooltip);
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    // Cuts the entries off their commands, so a click only counts instead of printing, opening or
    // the like.
    isolateCommands();
    // The command sees where the focus is, then moves it away, so a focus
    // step after the command shows.
    bool focusedDuringCommand = false;
    // Connected after isolateCommands; slots of one signal run in connection order, so this one
    // runs after the counting slot.
    connect(this->entry(entry), &QAction::triggered, this, [&] {
        focusedDuringCommand = textAreaHasFocus();
        decoy->setFocus();
    });

    auto *tool = picToolbar->findChild<QToolButton *>(button);
    QVERIFY(tool);
    QCOMPARE(tool->toolTip(), tooltip);
    // Qt's accessibility layer gives a tool button's Name from its text and its Description from
    // its tooltip.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(tool);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QCOMPARE(accessible->text(QAccessible::Description), tooltip);
    QCOMPARE(tool->geometry(), geometry);
    // The key colour around the picture is see-through; the picture is not.
    const QImage picture = tool->icon().pixmap(QSize(16, 16), 1.0).toImage();
    // The top-left pixel lies in the margin, which is the key colour, so it must be fully
    // transparent.
    QCOMPARE(picture.pixelColor(0, 0).alpha(), 0);
    int opaque = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            opaque += picture.pixelColor(x, y).alpha() == 255;
    // More than one row's worth of opaque pixels (16) and fewer than all 256 means there is both a
    // picture and a see-through margin.
    QVERIFY(opaque > 16 && opaque < 16 * 16);

    // click emits clicked at once, so the entry and the focus step have run before the checks.
    tool->click();

    // Exactly one entry ran, and once; a button wired to two entries, or twice to one, fails here.
    QCOMPARE(m_triggered, (QHash<QString, int>{{entry, 1}}));
    // Read inside the command, before it moved the focus to the decoy.
    QCOMPARE(focusedDuringCommand, focus == Before);
    // Only a focus step taken after the command can bring the focus back from the decoy.
    QCOMPARE(textAreaHasFocus(), focus == After);
}

void tst_window::clickOnTheStrip_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("focuses");
    // 76 lies in the gap between Save's right edge (75) and the separator picture, which starts at
    // 77.
    QTest::newRow("between Save and the separator") << QPoint(76, 15) << true;
    // 440 is right of the About button, which ends at 430.
    QTest::newRow("right of the last button") << QPoint(440, 15) << true;
    QTest::newRow("on a separator picture") << QPoint(77, 15) << false;
    // y 1 is above the buttons, which start at y 4.
    QTest::newRow("on the top line") << QPoint(200, 1) << false;
}

void tst_window::clickOnTheStrip()
{
    QFETCH(QPoint, at);
    QFETCH(bool, focuses);
    // childAt gives the deepest visible child under the point, or null where only the strip itself
    // shows.
    QWidget *target = picToolbar->childAt(at);
    if (!target)
        target = picToolbar;
    // The point must not fall on a button, or the test would measure a button click instead.
    QVERIFY(!qobject_cast<QAbstractButton *>(target));

    // The strip point is mapped into the target's own coordinates, which is where mouseClick
    // expects it.
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(picToolbar, at));

    QCOMPARE(textAreaHasFocus(), focuses);
}

void tst_window::layoutWindow_data()
{
    QTest::addColumn<bool>("stripShown");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("expected");
    // With the strip shown the text starts below its 30 pixels: 346 − 30 = 316 high.
    QTest::newRow("strip shown") << true << QSize(442, 346) << QRect(7, 30, 442, 316);
    // With the strip hidden the text takes the whole height from the top.
    QTest::newRow("strip hidden") << false << QSize(442, 346) << QRect(7, 0, 442, 346);
    QTest::newRow("client lower than the strip") << true << QSize(300, 12) << QRect(7, 30, 300, 18);
    QTest::newRow("client as high as the strip") << true << QSize(300, 30) << QRect(7, 30, 300, 0);
    QTest::newRow("hidden, no height") << false << QSize(300, 0) << QRect(7, 0, 300, 0);
}

// The text area keeps its left edge; a window grown back from any size gets
// the same layout as one that never shrank.
void tst_window::layoutWindow()
{
    QFETCH(bool, stripShown);
    QFETCH(QSize, client);
    QFETCH(QRect, expected);
    // Plain widgets, outside any window, so LayoutWindow is tested on its own.
    QWidget area;
    auto *strip = new QWidget(&area);
    strip->resize(client.width(), 30);
    strip->setVisible(stripShown);
    auto *text = new QWidget(&area);
    // Only x 7 is meant to survive; the top, width and height are to be replaced.
    text->setGeometry(7, 31, 441, 313);

    // First lays out a client only 5 pixels high, then grows it to the row's size.
    area.resize(client.width(), 5);
    LayoutWindow(area, *strip, *text);
    area.resize(client);
    LayoutWindow(area, *strip, *text);

    QCOMPARE(text->geometry(), expected);
}

void tst_window::textAreaFollowsTheWindowAndTheStrip()
{
    QWidget *client = window->centralWidget();
    // The text area fills the client's full width, from the given top down to the bottom edge.
    const auto fillsUnderStrip = [&](int top) {
        return txtNote->geometry() == QRect(0, top, client->width(), client->height() - top);
    };
    QVERIFY(fillsUnderStrip(30));
    // The strip is as wide as the client area.
    QCOMPARE(picToolbar->width(), client->width());

    // A resize is applied through events, so the layout is polled with QTRY.
    window->resize(700, 500);
    QTRY_VERIFY(fillsUnderStrip(30));
    QCOMPARE(picToolbar->width(), client->width());
    // The About button stays at x 405 in a wider window: the buttons keep their places instead of
    // stretching.
    QCOMPARE(picToolbar->findChild<QWidget *>(QStringLiteral("SoftBttn1"))->x(), 405);

    // Triggering the checkable entry hides the strip, and the text area moves up at once, since no
    // QTRY is needed.
    entry("mnuOptionsToolbar")->trigger();
    QVERIFY(fillsUnderStrip(0));
    window->resize(500, 400);
    QTRY_VERIFY(fillsUnderStrip(0));
    entry("mnuOptionsToolbar")->trigger();
    QVERIFY(fillsUnderStrip(30));
}

void tst_window::showToolbarAndItsCheckMark_data()
{
    QTest::addColumn<int>("ctrlT");
    QTest::addColumn<bool>("openMenu");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("checked");
    // The mark is set only when the Options menu opens or Ctrl+T toggles it, so at start the strip
    // shows unchecked.
    QTest::newRow("at start the mark is not set") << 0 << false << true << false;
    QTest::newRow("opening the menu sets it") << 0 << true << true << true;
    QTest::newRow("Ctrl+T hides, mark cleared") << 1 << false << false << false;
    QTest::newRow("Ctrl+T twice shows, mark set") << 2 << false << true << true;
    // Three presses go shown, hidden, shown, hidden; opening the menu then reports hidden.
    QTest::newRow("Ctrl+T three times, menu opened") << 3 << true << false << false;
}

void tst_window::showToolbarAndItsCheckMark()
{
    QFETCH(int, ctrlT);
    QFETCH(bool, openMenu);
    QFETCH(bool, shown);
    QFETCH(bool, checked);
    // The keys go to the text area, so the shortcut must reach the window's entry from there.
    txtNote->setFocus();

    for (int i = 0; i < ctrlT; ++i)
        QTest::keySequence(txtNote, QKeySequence(Qt::CTRL | Qt::Key_T));
    if (openMenu) {
        auto *options = window->menuBar()->findChild<QMenu *>(QStringLiteral("mnuOptions"));
        // Popping the menu up lets it sync the mark before it shows; hiding it at once leaves no
        // menu open.
        options->popup(QPoint(0, 0));
        options->hide();
    }

    // isHidden reflects an explicit hide even when a parent is not visible.
    QCOMPARE(!picToolbar->isHidden(), shown);
    QCOMPARE(entry("mnuOptionsToolbar")->isChecked(), checked);
}

void tst_window::windowShortcutsInTheTextArea_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("entry");
    QTest::newRow("Del deletes through the window") << QKeySequence(Qt::Key_Delete) << "mnuEditDelete";
    QTest::newRow("Ctrl+X") << QKeySequence(Qt::CTRL | Qt::Key_X) << "mnuEditCut";
    QTest::newRow("Ctrl+C") << QKeySequence(Qt::CTRL | Qt::Key_C) << "mnuEditCopy";
    QTest::newRow("Ctrl+V") << QKeySequence(Qt::CTRL | Qt::Key_V) << "mnuEditPaste";
    QTest::newRow("Ctrl+A") << QKeySequence(Qt::CTRL | Qt::Key_A) << "mnuEditSelectAll";
    QTest::newRow("Shift+Del cuts") << QKeySequence(Qt::SHIFT | Qt::Key_Delete) << "mnuEditCut";
    QTest::newRow("Ctrl+Ins copies") << QKeySequence(Qt::CTRL | Qt::Key_Insert) << "mnuEditCopy";
    QTest::newRow("Shift+Ins pastes") << QKeySequence(Qt::SHIFT | Qt::Key_Insert) << "mnuEditPaste";
    QTest::newRow("Ctrl+N is the font, not New") << QKeySequence(Qt::CTRL | Qt::Key_N) << "mnuFonts";
    QTest::newRow("Ctrl+B") << QKeySequence(Qt::CTRL | Qt::Key_B) << "mnuBackColor";
    QTest::newRow("Ctrl+O") << QKeySequence(Qt::CTRL | Qt::Key_O) << "mnuFileOpen";
    QTest::newRow("Ctrl+S") << QKeySequence(Qt::CTRL | Qt::Key_S) << "mnuFileSave";
    QTest::newRow("Ctrl+P") << QKeySequence(Qt::CTRL | Qt::Key_P) << "mnuPrint";
    QTest::newRow("Ctrl+F") << QKeySequence(Qt::CTRL | Qt::Key_F) << "mnuSearchFind";
    QTest::newRow("F3") << QKeySequence(Qt::Key_F3) << "mnuSearchFindNext";
    QTest::newRow("Ctrl+T is the toolbar, not a line swap") << QKeySequence(Qt::CTRL | Qt::Key_T)
                                                           << "mnuOptionsToolbar";
}

void tst_window::windowShortcutsInTheTextArea()
{
    QFETCH(QKeySequence, key);
    QFETCH(QString, entry);
    isolateCommands();
    // The caret selection covers one unit at offset 5, after the CR LF line break.
    txtNote->setText(QStringLiteral("ab\r\ncdef"));
    txtNote->setSelectionStart(5);
    txtNote->setSelectionLength(1);
    txtNote->setFocus();

    QTest::keySequence(txtNote, key);

    // Exactly the one entry ran, so the text area did not also take the key for itself.
    QCOMPARE(m_triggered, (QHash<QString, int>{{entry, 1}}));
    // The entries are cut off from their commands, so the text and selection must stay exactly as
    // set.
    QCOMPARE(txtNote->text(), QStringLiteral("ab\r\ncdef"));
    QCOMPARE(txtNote->selectionStart(), 5);
    QCOMPARE(txtNote->selectionLength(), 1);
}

void tst_window::ctrlZReachesTheTextAreaUndo()
{
    // Cut off and counted, so a Ctrl+Z taken by the Undo entry would show in m_triggered.
    isolateCommands();
    txtNote->setText(QStringLiteral("abc"));
    txtNote->setSelectionStart(3);
    txtNote->setFocus();
    // Typing gives the text area something to undo.
    QTest::keyClick(txtNote, Qt::Key_D);
    QCOMPARE(txtNote->text(), QStringLiteral("abcd"));

    QTest::keySequence(txtNote, QKeySequence(Qt::CTRL | Qt::Key_Z));

    QCOMPARE(txtNote->text(), QStringLiteral("abc"));
    // Nothing was counted, so the text area undid the typing itself, without the window's Undo
    // entry.
    QVERIFY(m_triggered.isEmpty());
}

QMenu *tst_window::openContextMenu() const
{
    // A point in viewport coordinates; its global position goes in the event too.
    const QPoint point(10, 10);
    QContextMenuEvent click(QContextMenuEvent::Mouse, point, txtNote->viewport()->mapToGlobal(point));
    // sendEvent returns only after the handler does, so the menu must open without blocking for
    // the lookup below to find it.
    QApplication::sendEvent(txtNote->viewport(), &click);
    // Null if no popup menu is open.
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

void tst_window::contextMenuEnablesAsATextControl_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QStringList>("enabled");
    QTest::newRow("nothing selected") << "abc" << 0 << "x" << false
                                      << QStringList{"&Paste", "Select &All", "Time / &Date"};
    QTest::newRow("a selection") << "abc" << 2 << "x" << false
                                 << QStringList{"Cu&t", "&Copy", "&Paste", "De&lete", "Select &All", "Time / &Date"};
    QTest::newRow("no text, nothing on the clipboard") << "" << 0 << "" << false << QStringList{"Time / &Date"};
    QTest::newRow("a key typed, to undo") << "abc" << 0 << "" << true
                                          << QStringList{"Undo", "Redo", "Select &All", "Time / &Date"};
}

// The context menu offers the Edit menu's entries enabled as a platform
// text control enables them, while the menu bar's stay enabled.
void tst_window::contextMenuEnablesAsATextControl()
{
    QFETCH(QString, text);
    QFETCH(int, selLength);
    QFETCH(QString, clipboard);
    QFETCH(bool, typed);
    // An empty clipboard column means an empty clipboard.
    if (clipboard.isEmpty())
        QApplication::clipboard()->clear();
    else
        QApplication::clipboard()->setText(clipboard);
    // Clears the clipboard on every way out, including a failed check, which returns early.
    const auto cleared = qScopeGuard([] { QApplication::clipboard()->clear(); });
    txtNote->setText(text);
    txtNote->setFocus();
    // One typed key leaves an edit to undo.
    if (typed)
        QTest::keyClicks(txtNote, QStringLiteral("d"));
    txtNote->setSelectionLength(selLength);

    QMenu *menu = openContextMenu();
    QVERIFY(menu);
    // Closes the menu on every way out, so no popup outlives the test.
    const auto closed = qScopeGuard([menu] { menu->close(); });
    QStringList shown;
    QStringList enabled;
    for (const QAction *item : menu->actions()) {
        // An entry's text may carry its shortcut after a tab; only the caption before the tab is
        // compared.
        const QString caption = item->text().section(u'\t', 0, 0);
        shown << (item->isSeparator() ? QStringLiteral("-") : caption);
        if (item->isEnabled() && !item->isSeparator())
            enabled << caption;
    }
    QCOMPARE(shown, (QStringList{"Undo", "Redo", "-", "Cu&t", "&Copy", "&Paste", "De&lete", "-", "Select &All",
                                 "Time / &Date"}));
    // QTEST compares against the row's "enabled" column.
    QTEST(enabled, "enabled");
    const QList<QAction *> entries = window->menuBar()->findChild<QMenu *>(QStringLiteral("mnuEdit"))->actions();
    // Whatever the context menu shows, the menu bar's Edit entries all stay enabled.
    QVERIFY(std::all_of(entries.begin(), entries.end(), [](const QAction *entry) { return entry->isEnabled(); }));
}

// An entry of the context menu runs the Edit menu's entry, and shows its
// shortcut.
void tst_window::contextMenuRunsTheEditEntries()
{
    isolateCommands();
    txtNote->setText(QStringLiteral("abc"));
    txtNote->setFocus();
    txtNote->setSelectionLength(2);
    QMenu *menu = openContextMenu();
    QVERIFY(menu);
    const QList<QAction *> items = menu->actions();
    // Found by the caption's start, because the text goes on with the shortcut.
    const auto cut = std::find_if(items.begin(), items.end(),
                                  [](const QAction *item) { return item->text().startsWith(QLatin1String("Cu&t")); });
    QVERIFY(cut != items.end());
    QCOMPARE((*cut)->text(), QStringLiteral("Cu&t\tCtrl+X"));
    (*cut)->trigger();
    menu->close();
    // QTRY, since the Edit entry may run only once the event loop turns.
    QTRY_COMPARE(m_triggered, (QHash<QString, int>{{QStringLiteral("mnuEditCut"), 1}}));
    // The menu must close too, leaving no popup active.
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

void tst_window::helpLinksPassTheAddress_data()
{
    QTest::addColumn<QString>("control"); // an entry or a button
    QTest::addColumn<QString>("address");
    const QString home = "http://www.quernfield.example/";
    const QString mail = "mailto:support@quernfield.example?Subject=Fernmoss 1.0 Beta 2: Support";
    QTest::newRow("home page entry") << "mnuWWW" << home;
    QTest::newRow("home page button") << "imgWWWButton" << home;
    QTest::newRow("support mail entry") << "mnuMail" << mail;
    QTest::newRow("support mail button") << "imgMailButton" << mail;
}

void tst_window::helpLinksPassTheAddress()
{
    QFETCH(QString, control);
    QFETCH(QString, address);
    // Text, modified flag and title are noted, so the test can show that following a link leaves
    // the document alone.
    txtNote->setText(QStringLiteral("kept"));
    window->context().document.DocumentModified = true;
    const QString title = window->windowTitle();

    // The control's name is either an entry's or a button's; entry() returns null for a button
    // name.
    if (QAction *action = entry(control))
        action->trigger();
    else
        picToolbar->findChild<QToolButton *>(control)->click();

    // One shell open per click, no more.
    QCOMPARE(m_shell.calls.size(), 1);
    const FakeShellOpen::Call call = m_shell.calls.first();
    QCOMPARE(call.owner, window.get());
    QCOMPARE(call.operation, QStringLiteral("open"));
    QCOMPARE(call.file, address);
    QCOMPARE(call.parameters, QString(""));
    QCOMPARE(call.directory, QStringLiteral("C:\\"));
    QCOMPARE(call.showCommand, 1);
    // The focus stays on the decoy: following a link does not move it to the text area.
    QCOMPARE(QApplication::focusWidget(), decoy);
    QCOMPARE(txtNote->text(), QStringLiteral("kept"));
    QCOMPARE(window->windowTitle(), title);
    // The document still counts as modified, so no save or reset happened.
    QVERIFY(window->context().document.DocumentModified);
}

void tst_window::newWindowStartsTheProgramOfThisFolder()
{
    txtNote->setText(QStringLiteral("kept"));
    window->context().document.DocumentModified = true;

    // Triggered twice: each trigger starts a process of its own.
    entry("mnuOptionsLaunch")->trigger();
    entry("mnuOptionsLaunch")->trigger();

    QCOMPARE(m_processes.calls.size(), 2);
    for (const FakeProcessStarter::Call &call : m_processes.calls) {
        // The path joins the application folder and the program name with a backslash, even on
        // this platform.
        QCOMPARE(call.path, QCoreApplication::applicationDirPath() + QStringLiteral("\\fernmoss.exe"));
        QCOMPARE(call.windowStyle, 1);
    }
    // Starting another window leaves this one's text and modified flag alone.
    QCOMPARE(txtNote->text(), QStringLiteral("kept"));
    QVERIFY(window->context().document.DocumentModified);
}

void tst_window::newWindowFailureIsOneMessage()
{
    // Here StartNewWindow is called directly, with its own starter and message box, and no window.
    FakeProcessStarter processes;
    // The starter is set to report this failure on its next start.
    processes.failure = PlatformError{53, QStringLiteral("/opt/my apps/fernmoss was not found.")};
    FakeMessageBox messages;

    // The folder name holds a blank.
    StartNewWindow(processes, messages, QStringLiteral("/opt/my apps"));

    QCOMPARE(processes.calls.size(), 1);
    // The folder is used verbatim and joined with a backslash.
    QCOMPARE(processes.calls.first().path, QStringLiteral("/opt/my apps\\fernmoss.exe"));
    QCOMPARE(messages.calls.size(), 1);
    // The failure becomes one warning with an OK button, whose text contains the error's
    // description.
    QCOMPARE(messages.calls.first().style, int(MessageBox::OkWarning));
    QVERIFY(messages.calls.first().prompt.contains(QStringLiteral("/opt/my apps/fernmoss was not found.")));
}

// A stand-in editor in a folder with a blank in its name logs how many
// arguments it was given; a missing one is reported, not silently ignored.
void tst_window::qtProcessStarterStartsWithoutArguments()
{
    // The folder and all in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("my apps"));
    QVERIFY(QDir().mkpath(folder));
    const QString log = dir.filePath(QStringLiteral("log"));
    // The script is named without an extension, while Start below gets the backslash and .exe
    // form; the test passes only if the starter finds this file from that form.
    QFile program(QDir(folder).filePath(QStringLiteral("fernmoss")));
    QVERIFY(program.open(QIODevice::WriteOnly));
    // Each run appends its argument count to the log; the log path is single-quoted for the shell.
    program.write("#!/bin/sh\necho \"$#\" >> '" + log.toLocal8Bit() + "'\n");
    program.close();
    // Executable by its owner, so the shell's #! line can run it.
    QVERIFY(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QtProcessStarter starter;

    starter.Start(folder + QStringLiteral("\\fernmoss.exe"), ProcessStarter::NormalFocus);

    QFile written(log);
    // The process runs by itself, so the test waits until the log has content.
    QTRY_VERIFY(written.exists() && written.size() > 0);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // "0\n" means it was given no arguments.
    QCOMPARE(written.readAll(), QByteArray("0\n"));

    try {
        // A start in a folder that does not exist must throw a PlatformError; if Start returns
        // normally, QFAIL ends the test.
        starter.Start(dir.filePath(QStringLiteral("missing")) + QStringLiteral("\\fernmoss.exe"), 1);
        QFAIL("a missing program was not reported");
    } catch (const PlatformError &error) {
        // The error names the missing folder.
        QVERIFY(error.description.contains(QStringLiteral("missing")));
    }
}

void tst_window::aboutBox_data()
{
    QTest::addColumn<QString>("closeWith");
    QTest::newRow("OK") << "OK";
    QTest::newRow("Enter") << "Enter";
    QTest::newRow("Esc") << "Esc";
}

void tst_window::aboutBox()
{
    QFETCH(QString, closeWith);
    QStringList seen;
    // A zero-time timer fires inside the modal box's own event loop, since the trigger below
    // blocks until the box closes.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // If no modal box is open yet, nothing is recorded, and the comparison below fails.
        if (!box)
            return;
        seen << box->objectName() << box->windowTitle();
        // Owned by the window, modal, with no minimise or maximise button.
        if (box->parentWidget() == window.get() && box->isModal()
            && !(box->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)))
            seen << "modal, owned, fixed";
        // The labels are read in this order, matching the expected list.
        for (const char *name : {"lblTitle", "lblVersion", "Label1", "Label4", "Label2", "Label3"})
            seen << box->findChild<QLabel *>(QLatin1String(name))->text();
        seen << box->findChild<QPushButton *>(QStringLiteral("cmdOK"))->text();
        // Each row closes the box its own way: the OK button, Enter or Esc.
        if (closeWith == "OK")
            box->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        else
            QTest::keyClick(box, closeWith == "Enter" ? Qt::Key_Return : Qt::Key_Escape);
    });

    // Returns only once the box is closed.
    entry("mnuAbout")->trigger();

    QCOMPARE(seen, (QStringList{"frmAbout", "About Fernmoss", "modal, owned, fixed", "Fernmoss",
                                "Version 1.0 Beta 2", "Quernfield Software", "Quernfield Software on the Internet",
                                "World Wide Web: http://www.quernfield.example/",
                                "E-Mail: support@quernfield.example", "OK"}));
    // After closing, no modal is left open.
    QVERIFY(!QApplication::activeModalWidget());
    // The box is destroyed, not just hidden.
    QVERIFY(!window->findChild<QDialog *>(QStringLiteral("frmAbout")));
}

void tst_window::toolbarPicturesFollowThePalette()
{
    const auto restore = qScopeGuard([this] { QApplication::setPalette(m_startPalette); });
    // The window as it shows a button: its face and its picture.
    const auto shotOf = [this](const QWidget *button) {
        // Grabs the window over the button's area instead of the button alone, so the face painted
        // behind it is included.
        return window->grab(QRect(button->mapTo(window.get(), QPoint()), button->size())).toImage();
    };

    // The strip and every widget in it; grabbing waits until each has taken up the new palette.
    const QList<QWidget *> strip = picToolbar->findChildren<QWidget *>() << picToolbar;

    QVERIFY(UsePalette(m_dark, strip));
    // One row per toolbar button: its object name, its picture's name and its key colour.
    for (const ToolbarButton &row : ToolbarButtons()) {
        const QImage shot = shotOf(picToolbar->findChild<QToolButton *>(QLatin1String(row.name)));
        const QRgb face = FaceOf(shot);
        const QList<QRgb> picture = DrawnPixels(shot);
        // Counts the drawn pixels that reach 3:1 against the face.
        const auto standingOut =
            std::count_if(picture.begin(), picture.end(), [face](QRgb pixel) { return Contrast(pixel, face) >= 3; });
        // Readable: nearly every pixel of the picture stands out from the face
        // as much as a picture that carries meaning should (3:1).
        QVERIFY2(picture.size() >= 30 && standingOut >= 0.9 * picture.size(),
                 qPrintable(QStringLiteral("%1: %2 of %3 pixels stand out")
                                .arg(QLatin1String(row.picture))
                                .arg(standingOut)
                                .arg(picture.size())));
    }

    // On the light theme the pictures must show unchanged, as designed.
    QVERIFY(UsePalette(m_light, strip));
    for (const ToolbarButton &row : ToolbarButtons()) {
        const QImage shot = shotOf(picToolbar->findChild<QToolButton *>(QLatin1String(row.name)));
        // The designed picture is read from the resources under its name.
        const QImage designed(QStringLiteral(":/toolbar/%1.png").arg(QLatin1String(row.picture)));
        // A failure names the picture that did not show.
        QVERIFY2(ShowsPicture(shot, designed, row.keyColour), row.picture);
    }
}

void tst_window::aboutTitleFollowsThePalette()
{
    const auto restore = qScopeGuard([this] { QApplication::setPalette(m_startPalette); });
    // The greatest contrast of any drawn pixel against the face; 1 if nothing is drawn.
    const auto strongestContrast = [](const QImage &shot) {
        const QRgb face = FaceOf(shot);
        double strongest = 1;
        for (QRgb pixel : DrawnPixels(shot))
            strongest = std::max(strongest, Contrast(pixel, face));
        return strongest;
    };
    // A pixel's brightest channel is the measure, so a pixel counts as dark only when all its
    // channels are low; the result is the lowest over all drawn pixels, 255 if none.
    const auto darkest = [](const QImage &shot) {
        int darkest = 255;
        for (QRgb pixel : DrawnPixels(shot))
            darkest = std::min(darkest, std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}));
        return darkest;
    };

    // Opened while the theme is dark, then turned light and dark again while
    // the box stays open.
    QVERIFY(UsePalette(m_dark, {window.get()}));
    // Shown without exec, so the test goes on while the box stays open.
    frmAbout box(window.get());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto *title = box.findChild<QLabel *>(QStringLiteral("lblTitle"));
    // Text needs 4.5:1 to read well.
    QCOMPARE_GE(strongestContrast(title->grab().toImage()), 4.5);

    // Black, as designed, and not the theme's dark grey text (0x2e, 0x34,
    // 0x36), whose every pixel on the light face has a channel of 0x36 or more.
    QVERIFY(UsePalette(m_light, {title}));
    QCOMPARE_LT(darkest(title->grab().toImage()), 0x36);

    // Turned dark again while the box is open: the title must follow the change, not stay as it
    // was drawn when the box opened.
    QVERIFY(UsePalette(m_dark, {title}));
    QCOMPARE_GE(strongestContrast(title->grab().toImage()), 4.5);
}

void tst_window::closingPassesTheSavePrompt_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    // The answer is never used when no prompt comes.
    QTest::newRow("unmodified closes without a question") << false << 0 << true;
    QTest::newRow("modified, Cancel keeps the window") << true << int(QMessageBox::Cancel) << false;
    QTest::newRow("modified, No closes") << true << int(QMessageBox::No) << true;
}

void tst_window::closingPassesTheSavePrompt()
{
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    window->context().document.DocumentModified = modified;
    QString asked;
    // A zero-time timer runs inside the prompt's modal loop; if no prompt opened, it does nothing.
    QTimer::singleShot(0, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            asked = box->text();
            // The prompt must have the standard button for the row's answer.
            box->button(QMessageBox::StandardButton(answer))->click();
        }
    });

    // close() returns whether the window took the close.
    QCOMPARE(window->close(), closed);
    QCOMPARE(window->isVisible(), !closed);
    // The prompt's text is empty only if no prompt was shown.
    QCOMPARE(asked.isEmpty(), !modified);
}

void tst_window::droppedFileOpensAfterTheSavePrompt_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("opened");
    QTest::newRow("unmodified opens without a question") << false << 0 << true;
    QTest::newRow("modified, Cancel keeps the text") << true << int(QMessageBox::Cancel) << false;
    QTest::newRow("modified, No opens") << true << int(QMessageBox::No) << true;
}

// A file dropped on the text area is opened as Open opens the file its
// dialog chose, after the same save prompt; it is not inserted as text.
void tst_window::droppedFileOpensAfterTheSavePrompt()
{
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(bool, opened);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("dropped.txt"));
    QFile file(path);
    // The write must return all 12 bytes.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("dropped text") == 12);
    file.close();
    txtNote->setText(QStringLiteral("before"));
    window->context().document.DocumentModified = modified;
    // The question comes once the drop is over.
    QString asked;
    // A timer every 10 ms, because the prompt opens only after the drop returns, which a single
    // zero-time shot would miss.
    QTimer answering;
    connect(&answering, &QTimer::timeout, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            asked = box->text();
            box->button(QMessageBox::StandardButton(answer))->click();
        }
    });
    answering.start(10);
    QMimeData data;
    // Both a file URL and text are offered, so the text area must choose opening the file over
    // inserting the path.
    data.setUrls({QUrl::fromLocalFile(path)});
    data.setText(path);

    // The drop must be accepted.
    QVERIFY(DragAndDrop(txtNote->viewport(), data, txtNote->viewport()->rect().center(), Qt::NoModifier));
    // Waits for the prompt only when one is expected.
    if (modified)
        QTRY_VERIFY(!asked.isEmpty());
    // The open runs after the drop, so the result is polled.
    QTRY_COMPARE(txtNote->text(), opened ? QStringLiteral("dropped text") : QStringLiteral("before"));
    // The title names the file only when it opened.
    QCOMPARE(window->windowTitle().contains(QStringLiteral("dropped.txt")), opened);
    QCOMPARE(asked.isEmpty(), !modified);
}

// A file manager names a dropped file by the bytes of its name, UTF-8 or
// not: the file of that name opens.
void tst_window::droppedFileKeepsANameThatIsNotUtf8()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The name's last part holds a byte that is not valid UTF-8 on its own.
    const QByteArray name = EncodeFileName(folder.path()) + "/caf\xe9.txt";
    // The POSIX call takes the bytes unchanged, so the name on disk is exactly these bytes; O_EXCL
    // fails if the file already exists.
    const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    QVERIFY(descriptor >= 0);
    QCOMPARE(::write(descriptor, "dropped text", 12), 12);
    ::close(descriptor);
    txtNote->setText(QStringLiteral("before"));
    // Unmodified, so no save prompt comes before the open.
    window->context().document.DocumentModified = false;
    // A message that the file cannot be opened is closed and kept.
    QString message;
    QTimer closing;
    connect(&closing, &QTimer::timeout, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            message = box->text();
            box->close();
        }
    });
    // Every 10 ms, any error box is caught and its text kept.
    closing.start(10);
    QMimeData data;
    // Every byte except "/" is percent-encoded, so the URL carries the exact bytes and is plain
    // ASCII, which fromLatin1 takes unchanged.
    data.setUrls({QUrl(QString::fromLatin1("file://" + name.toPercentEncoding("/")))});

    QVERIFY(DragAndDrop(txtNote->viewport(), data, txtNote->viewport()->rect().center(), Qt::NoModifier));

    // Waits for either outcome, so a failure shows as the message instead of as a timeout.
    QTRY_VERIFY(!message.isEmpty() || txtNote->text() != QStringLiteral("before"));
    // No error message came.
    QCOMPARE(message, QString());
    QCOMPARE(txtNote->text(), QStringLiteral("dropped text"));
    // The title joins TitlePrefix and the decoded name of the file that opened.
    QCOMPARE(window->windowTitle(), TitlePrefix + DecodeFileName(name));
}

void tst_window::longPasteShowsTheHourglass_data()
{
    QTest::addColumn<bool>("dropped");
    QTest::addColumn<bool>("copied");
    QTest::newRow("the Paste command") << false << false;
    QTest::newRow("a drop") << true << false;
    QTest::newRow("a Paste of the text's own Copy") << false << true;
}

// However a long text comes in, the hourglass shows while it does, and goes
// once it is in; a copy of the text itself too, which the clipboard holds
// by reference.
void tst_window::longPasteShowsTheHourglass()
{
    QFETCH(bool, dropped);
    QFETCH(bool, copied);
    // 9 << 20 = 9,437,184 units of 'p'.
    const QString text(9 << 20, u'p');
    bool hourglass = false;
    // Each progress signal overwrites the flag, so it ends up telling whether the cursor was the
    // hourglass at the last signal.
    connect(txtNote, &PlainTextArea::editProgress, this,
            [&] { hourglass = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor; });
    if (dropped) {
        QMimeData data;
        data.setText(text);
        QVERIFY(DragAndDrop(txtNote->viewport(), data, txtNote->viewport()->rect().center(), Qt::NoModifier));
    } else if (copied) {
        // The text is put in first, so Copy copies the whole of it.
        txtNote->setText(text);
        entry(QStringLiteral("mnuEditSelectAll"))->trigger();
        entry(QStringLiteral("mnuEditCopy"))->trigger();
        // Held by reference, its text unread.
        const auto *own = qobject_cast<const TextAreaMimeData *>(QApplication::clipboard()->mimeData());
        // The clipboard holds the text area's own mime data, pointing at its model.
        QVERIFY(own && own->model() == &txtNote->model());
        // The caret goes to the end, so the paste appends a second copy.
        txtNote->setSelectionStart(text.size());
        entry(QStringLiteral("mnuEditPaste"))->trigger();
        // After the paste, the clipboard still yields the full text.
        QCOMPARE(QApplication::clipboard()->text(), text);
        // Cleared, so the large text does not stay on for later tests.
        QApplication::clipboard()->clear();
    } else {
        QApplication::clipboard()->setText(text);
        entry(QStringLiteral("mnuEditPaste"))->trigger();
        QApplication::clipboard()->clear();
    }
    // The hourglass showed during the work.
    QVERIFY(hourglass);
    // No override cursor is left once the work is done.
    QVERIFY(!QGuiApplication::overrideCursor());
    // A copy of its own text doubles the length: 2 × 9,437,184.
    QCOMPARE(txtNote->textLength(), (copied ? 2 : 1) * text.size());
}

void tst_window::runningOutOfMemoryIsTold_data()
{
    QTest::addColumn<bool>("typed");
    QTest::newRow("a menu command") << false;
    QTest::newRow("a typed key") << true;
}

// An edit that needs more memory than is left, from a menu entry or typed,
// ends in a message rather than the end of the program; the text stays.
void tst_window::runningOutOfMemoryIsTold()
{
    QFETCH(bool, typed);
    // 150 MB of text in one byte a unit: the first unit that needs two
    // bytes doubles its storage, more than is left, while the message box
    // still has what it needs.
    txtNote->setText(QString(150 << 20, u'a'));
    // The caret is at the end, so both the paste and the typed key append.
    txtNote->setSelectionStart(txtNote->textLength());
    const qsizetype length = txtNote->textLength();
    const QString euro = QStringLiteral("\u20ac");
    // The clipboard holds the same character that the typed row sends.
    QApplication::clipboard()->setText(euro);
    txtNote->setFocus();
    QString told;
    // Runs inside the message box's modal loop, notes title and text as "title|text", then
    // accepts.
    QTimer::singleShot(0, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            told = box->windowTitle() + u'|' + box->text();
            box->accept();
        }
    });

    {
        // The address-space limit is scoped to this block, around the edit only.
        ResourceLimit limit(RLIMIT_AS, ResourceLimit::addressSpaceWithRoom(128 << 20));
        // Key_unknown with the character as event text, so the text area inserts the character.
        if (typed)
            QTest::sendKeyEvent(QTest::Click, txtNote, Qt::Key_unknown, euro, Qt::NoModifier);
        else
            entry(QStringLiteral("mnuEditPaste"))->trigger();
    }
    // Cleared outside the limited block.
    QApplication::clipboard()->clear();

    QCOMPARE(told, QStringLiteral("Fernmoss|There is not enough memory to finish this. The text was left as it was."));
    // The length is unchanged, so the text was not touched.
    QCOMPARE(txtNote->textLength(), length);
}

// Keys typed while the editor is busy are carried out once it is done, in
// the order they came, the window's shortcuts among them: "a", Ctrl+A, "b"
// leave "b".
void tst_window::keysDuringLongWorkWaitForIt()
{
    // The keys must reach the text area once they are replayed.
    txtNote->setFocus();
    {
        // The window is busy while busy lives, until the end of this block.
        Hourglass busy(pointer());
        // Keys go to the window's QWindow, as the platform would deliver them.
        QTest::keyClick(window->windowHandle(), Qt::Key_A);
        QTest::keyClick(window->windowHandle(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window->windowHandle(), Qt::Key_B);
        // Events are processed, yet nothing is typed while the window is busy.
        QCoreApplication::processEvents();
        QCOMPARE(txtNote->text(), QString());
    }
    // Replayed in order once the work ends: "a" is typed, Ctrl+A selects it, "b" replaces it.
    QTRY_COMPARE(txtNote->text(), QStringLiteral("b"));
}

// A command queued before the work began (a dropped file's open) runs once
// the work is done, never inside it.
void tst_window::commandDuringLongWorkWaitsForIt()
{
    bool ran = false;
    {
        Hourglass busy(pointer());
        // A queued call that runs during processEvents below, while the window is busy; RunCommand
        // must hold back the given command.
        QMetaObject::invokeMethod(
            window.get(), [&] { window->RunCommand([&] { ran = true; }); }, Qt::QueuedConnection);
        QCoreApplication::processEvents();
        // Not run while busy.
        QVERIFY(!ran);
    }
    // Run once busy has ended.
    QTRY_VERIFY(ran);
}

// A file dragged onto the busy window is refused, as it comes: through the
// window. Once the work is done the window takes it again.
void tst_window::dropDuringLongWorkIsRefused()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("dropped.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("dropped text") == 12);
    file.close();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    // The center of the text area, in window coordinates.
    const QPoint point = txtNote->viewport()->mapTo(window.get(), txtNote->viewport()->rect().center());
    const auto drag = [&] {
        // Sent to the QWindow as the platform sends them; the drag counts as taken only if both
        // enter and drop are accepted.
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window->windowHandle(), &enter);
        QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window->windowHandle(), &drop);
        return enter.isAccepted() && drop.isAccepted();
    };

    {
        Hourglass busy(pointer());
        // While busy, both events are refused.
        QVERIFY(!drag());
    }
    // At rest, the same drag is taken, and the open follows through the event loop.
    QVERIFY(drag());
    QTRY_COMPARE(txtNote->text(), QStringLiteral("dropped text"));
}

// A click on a toolbar button of the busy window does nothing, then or
// later: the hourglass over the window says why.
void tst_window::clickOnTheBusyWindowIsRefused()
{
    // A click that reached Print would be counted, not printed.
    isolateCommands();
    auto *print = picToolbar->findChild<QToolButton *>(QStringLiteral("imgPrintButton"));
    QVERIFY(print);
    // The button's center, in window coordinates, for a click on the window itself.
    const QPoint point = print->mapTo(window.get(), print->rect().center());
    {
        Hourglass busy(pointer());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, point);
        // The click is processed while the window is busy.
        QCoreApplication::processEvents();
    }
    // Events processed after the work ends must not bring back a click held over from the busy
    // time.
    QCoreApplication::processEvents();
    QVERIFY(m_triggered.isEmpty());
    // The same click on the window at rest prints.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, point);
    QTRY_COMPARE(m_triggered, (QHash<QString, int>{{QStringLiteral("mnuPrint"), 1}}));
}

void tst_window::closeDuringLongWork_data()
{
    QTest::addColumn<bool>("cancellable");
    QTest::addColumn<bool>("modified");
    QTest::newRow("a load stops, then the window closes") << true << false;
    QTest::newRow("an edit goes on, then the save prompt, No") << false << true;
}

// The window manager's close while the editor is busy: work that may be
// cancelled is told to stop, and the close, with its save prompt, comes once
// the work is done.
void tst_window::closeDuringLongWork()
{
    QFETCH(bool, cancellable);
    QFETCH(bool, modified);
    // The save prompt comes only for the modified row.
    window->context().document.DocumentModified = modified;
    QString asked;
    QTimer answering;
    // Every 10 ms, any prompt is answered No.
    connect(&answering, &QTimer::timeout, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            asked = box->text();
            box->button(QMessageBox::No)->click();
        }
    });
    answering.start(10);

    {
        Hourglass busy(pointer(), cancellable ? Hourglass::Cancellable : Hourglass::Uncancellable);
        // A close sent to the QWindow, as the window manager would send it.
        QCloseEvent close;
        QCoreApplication::sendEvent(window->windowHandle(), &close);
        // ShowProgress returns whether the work may go on: false once the close asked cancellable
        // work to stop, true for an edit.
        QCOMPARE(pointer().ShowProgress(1, 2), !cancellable);
        // The window still shows during the work, and no prompt has come.
        QVERIFY(window->isVisible());
        QVERIFY(asked.isEmpty());
    }
    // Once busy ends, the held close goes through, with its prompt if the document was modified.
    QTRY_VERIFY(!window->isVisible());
    // The prompt was asked only when the document was modified.
    QCOMPARE(asked.isEmpty(), !modified);
}

void tst_window::escapeCancelsOnlyWhatMayBeCancelled_data()
{
    QTest::addColumn<bool>("cancellable");
    QTest::newRow("a load or a print") << true;
    QTest::newRow("an edit") << false;
}

void tst_window::escapeCancelsOnlyWhatMayBeCancelled()
{
    QFETCH(bool, cancellable);
    // A key that leaked to the text area would show in its text below.
    txtNote->setFocus();
    {
        Hourglass busy(pointer(), cancellable ? Hourglass::Cancellable : Hourglass::Uncancellable);
        // Not cancelled yet.
        QVERIFY(pointer().ShowProgress(1, 100));
        // Escape to the window while it is busy.
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        // Cancelled only if the work allows it.
        QCOMPARE(pointer().ShowProgress(2, 100), !cancellable);
    }
    // The Escape was the work's; nothing of it waits.
    QTRY_VERIFY(!QGuiApplication::overrideCursor());
    // Any Escape still queued would act now, yet the text must stay empty.
    QCoreApplication::processEvents();
    QCOMPARE(txtNote->text(), QString());
}

void tst_window::progressWindowCancels_data()
{
    QTest::addColumn<bool>("cancellable");
    QTest::addColumn<bool>("clicked");
    QTest::newRow("a load or a print: Cancel clicked") << true << true;
    QTest::newRow("a load or a print: Return at the progress") << true << false;
    QTest::newRow("an edit: no Cancel, the keys and closing do nothing") << false << false;
}

// The progress window of work that may be cancelled has a Cancel button
// that cancels it, clicked or by its keys; that of an edit has none, and
// its keys or closing it leave it showing.
void tst_window::progressWindowCancels()
{
    QFETCH(bool, cancellable);
    QFETCH(bool, clicked);
    // Busy for the whole test, until the guard is destroyed at the end.
    Hourglass busy(pointer(), cancellable ? Hourglass::Cancellable : Hourglass::Uncancellable);
    QVERIFY(pointer().ShowProgress(0, 100));
    // The progress window appears only after some progress has been shown, so progress is reported
    // again on every poll until it is found; the comma operator returns the found window.
    QTRY_VERIFY((pointer().ShowProgress(1, 100), shownProgress()));
    QProgressDialog *progress = shownProgress();
    // The first push button in the progress window; only cancellable work has one.
    auto *cancel = progress->findChild<QPushButton *>();
    QCOMPARE(cancel != nullptr, cancellable);
    if (clicked) {
        QTest::mouseClick(cancel, Qt::LeftButton);
    } else {
        // For cancellable work, Return acts like the click, through the Cancel button.
        QTest::keyClick(progress->windowHandle(), Qt::Key_Return);
    }
    if (!cancellable) {
        // For an edit, Escape and a close event both leave the progress window showing.
        QTest::keyClick(progress->windowHandle(), Qt::Key_Escape);
        QCloseEvent close;
        QCoreApplication::sendEvent(progress->windowHandle(), &close);
        QVERIFY(progress->isVisible());
    }
    // Cancelled in the cancellable rows, still going in the edit row.
    QCOMPARE(pointer().ShowProgress(2, 100), !cancellable);
}

// A long paste cannot be cancelled: Escape during it leaves it to its end,
// and a key typed during it comes after it.
void tst_window::longPasteGoesToItsEnd()
{
    // 9 << 20 = 9,437,184 units.
    const qsizetype length = 9 << 20;
    QApplication::clipboard()->setText(QString(length, u'p'));
    txtNote->setFocus();
    bool typed = false;
    // On the first progress signal only (exchange returns the old flag), Escape and x are sent
    // during the paste.
    connect(txtNote, &PlainTextArea::editProgress, this, [&] {
        if (std::exchange(typed, true))
            return;
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        QTest::keyClick(window->windowHandle(), Qt::Key_X);
    });

    // Returns once the paste is done, with the signal having fired during it.
    entry(QStringLiteral("mnuEditPaste"))->trigger();
    QApplication::clipboard()->clear();

    QVERIFY(typed);
    // Right after the paste, the length is exactly the pasted text: Escape did not cancel it, and
    // the x has not come yet.
    QCOMPARE(txtNote->textLength(), length);
    // The queued x comes after the paste.
    QTRY_COMPARE(txtNote->textLength(), length + 1);
    QCOMPARE(txtNote->text().back(), QLatin1Char('x'));
}

// QTEST_MAIN makes the application and runs every test slot; the moc file is included because the
// Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(tst_window)
#include "tst_window.moc"
