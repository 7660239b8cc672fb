/*
 * Qt Test cases for the frmFind dialog, run on a FakeTextArea holding "one two one" through a
 * SearchEditor. init builds both anew before each test, so search state does not carry from one
 * test to the next. Layout cases build the dialog directly without showing it. Behaviour cases
 * open it through ShowFindDialog or FindNext, which block while the dialog runs. whileDialogOpen
 * therefore queues a zero-delay timer first, and the timer fires inside the dialog's own event
 * loop to run the checks and close the dialog.
 */
#include "SearchEditor.h"
#include "fakes/FakeTextArea.h"
#include "search/frmFind.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

class FindDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void controlsSitWhereDesigned_data();
    void controlsSitWhereDesigned();
    void dialogIsAFixedFindBox();
    void tabOrderRunsFromTheBoxToCancel();
    void formLoadDisablesFindAndTicksTheDirection_data();
    void formLoadDisablesFindAndTicksTheDirection();

    void openingFillsTheBox_data();
    void openingFillsTheBox();
    void openingTicksMatchCaseFromTheState();
    void controlsUpdateTheStateAtOnce();
    void enterSearchesAndTheDialogStaysOpen();
    void cancelStoresTheBoxAndFindNextSearchesIt();
    void escapePressesCancel();
    void closeBoxStoresNothing();
    void findNextWithoutSearchStringOpensTheDialog();

private:
    // Runs `command` (which opens the dialog) and `whileOpen` on the dialog
    // once it shows; a dialog still open afterwards is closed by its close box.
    void whileDialogOpen(const std::function<void()> &command, const std::function<void(frmFind &)> &whileOpen);
    // Opens the dialog the same way the Find command does, with no owner window.
    void openFind(const std::function<void(frmFind &)> &whileOpen)
    {
        whileDialogOpen([this] { ShowFindDialog(m_editor->context, nullptr); }, whileOpen);
    }

    // Declared before m_editor, so the editor, which is built on this area, is destroyed first.
    FakeTextArea m_area;
    std::unique_ptr<SearchEditor> m_editor;
};

void FindDialogTest::init()
{
    m_area = FakeTextArea();
    m_area.SetText(QStringLiteral("one two one"));
    m_editor = std::make_unique<SearchEditor>(m_area);
}

void FindDialogTest::whileDialogOpen(const std::function<void()> &command,
                                     const std::function<void(frmFind &)> &whileOpen)
{
    bool opened = false;
    // This is queued before command() because command() does not return while the dialog is open.
    // The timer fires in the dialog's event loop, where the dialog is the active modal widget.
    QTimer::singleShot(0, qApp, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<frmFind *>(modal)) {
            opened = true;
            whileOpen(*dialog);
            // Closing a dialog that is still open lets command() return, so the test cannot hang.
            if (dialog->isVisible())
                dialog->close();
        } else if (modal) {
            modal->close();
        }
    });
    command();
    QVERIFY2(opened, "the Find dialog did not open");
}

void FindDialogTest::controlsSitWhereDesigned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("toolTip");

    // Geometries are in dialog pixels, and each control's caption, tooltip and font are checked as
    // well.
    QTest::newRow("Label1") << "Label1" << "Fi&nd:" << QRect(8, 8, 65, 17) << "";
    QTest::newRow("txtFind") << "txtFind" << "" << QRect(40, 8, 201, 19) << "Text to Find";
    QTest::newRow("cmdFind") << "cmdFind" << "&Find" << QRect(248, 8, 73, 25) << "Start Search";
    QTest::newRow("cmdcancel") << "cmdcancel" << "Cancel" << QRect(248, 40, 73, 25) << "";
    QTest::newRow("chkCase") << "chkCase" << "Match &Case" << QRect(8, 48, 89, 33) << "Case Sensitivity";
    // The frame's title sits above its line and takes 19 pixels: the option
    // buttons start below it, and the frame and the dialog grow by the 3
    // pixels that takes.
    QTest::newRow("Frame1") << "Frame1" << "Direction" << QRect(104, 48, 137, 44) << "";
    // The option buttons' rectangles are relative to Frame1, not to the dialog.
    QTest::newRow("optDirection 0, in the frame")
        << "optDirection0" << "&Up" << QRect(16, 19, 41, 17) << "Search to Beginning of Document";
    QTest::newRow("optDirection 1, in the frame")
        << "optDirection1" << "&Down" << QRect(64, 19, 57, 17) << "Search to End of Document";
}

void FindDialogTest::controlsSitWhereDesigned()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, geometry);
    QFETCH(QString, toolTip);

    frmFind dialog(m_editor->context, nullptr);
    auto *control = dialog.findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->toolTip(), toolTip);
    if (auto *label = qobject_cast<QLabel *>(control))
        QCOMPARE(label->text(), caption);
    else if (auto *button = qobject_cast<QAbstractButton *>(control))
        QCOMPARE(button->text(), caption);
    else if (auto *frame = qobject_cast<QGroupBox *>(control))
        QCOMPARE(frame->title(), caption);
    QCOMPARE(control->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(control->font().pointSizeF(), 8.25);
}

void FindDialogTest::dialogIsAFixedFindBox()
{
    frmFind dialog(m_editor->context, nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Find"));
    // Equal minimum and maximum sizes keep the dialog at 330 by 96.
    QCOMPARE(dialog.minimumSize(), QSize(330, 96));
    QCOMPARE(dialog.maximumSize(), QSize(330, 96));
    const Qt::WindowFlags flags = dialog.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // A face that is not installed gives way to a sans-serif one.
    QCOMPARE(dialog.font().styleHint(), QFont::SansSerif);

    // As the default button, Find is pressed by Enter from the text box.
    QVERIFY(dialog.cmdFind->isDefault());
    // The label's buddy is the text box, so its mnemonic moves focus there.
    QCOMPARE(dialog.Label1->buddy(), dialog.txtFind);
    QCOMPARE(dialog.focusWidget(), dialog.txtFind);
}

void FindDialogTest::tabOrderRunsFromTheBoxToCancel()
{
    frmFind dialog(m_editor->context, nullptr);
    QStringList order;
    QWidget *widget = dialog.txtFind;
    // Walks the focus chain once around from txtFind and keeps only the widgets that take Tab
    // focus.
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != dialog.txtFind);
    QCOMPARE(order, QStringList({"txtFind", "chkCase", "optDirection0", "optDirection1", "cmdFind", "cmdcancel"}));
}

void FindDialogTest::formLoadDisablesFindAndTicksTheDirection_data()
{
    QTest::addColumn<int>("direction");
    QTest::newRow("up") << int(SearchUp);
    QTest::newRow("down") << int(SearchDown);
}

void FindDialogTest::formLoadDisablesFindAndTicksTheDirection()
{
    QFETCH(int, direction);
    m_editor->context.search.SearchDirection = direction;

    frmFind dialog(m_editor->context, nullptr);
    QVERIFY(!dialog.cmdFind->isEnabled());
    QVERIFY(dialog.optDirection[direction]->isChecked());
    // 1 - direction picks the other of the two option buttons.
    QVERIFY(!dialog.optDirection[1 - direction]->isChecked());
    QVERIFY(!dialog.chkCase->isChecked());
    // Loading the dialog ticks the button but leaves the stored direction as it was.
    QCOMPARE(m_editor->context.search.SearchDirection, direction);
}

void FindDialogTest::openingFillsTheBox_data()
{
    QTest::addColumn<qsizetype>("selStart");
    QTest::addColumn<qsizetype>("selLength");
    QTest::addColumn<QString>("findWhat");
    QTest::addColumn<QString>("box");

    // Start 4 and length 3 select "two" in "one two one".
    QTest::newRow("selection wins over FindWhat") << qsizetype(4) << qsizetype(3) << "one" << "two";
    QTest::newRow("no selection: FindWhat") << qsizetype(4) << qsizetype(0) << "one" << "one";
    QTest::newRow("no selection, FindWhat empty") << qsizetype(0) << qsizetype(0) << "" << "";
}

void FindDialogTest::openingFillsTheBox()
{
    QFETCH(qsizetype, selStart);
    QFETCH(qsizetype, selLength);
    QFETCH(QString, findWhat);
    QFETCH(QString, box);
    m_area.SetSelStart(selStart);
    m_area.SetSelLength(selLength);
    m_editor->context.search.FindWhat = findWhat;

    openFind([&](frmFind &dialog) {
        QCOMPARE(dialog.txtFind->text(), box);
        QCOMPARE(dialog.cmdFind->isEnabled(), !box.isEmpty());
        // Opening the dialog always starts a new search.
        QCOMPARE(m_editor->context.search.NewSearch, true);
    });
    // Opening fills the box but does not write it back to FindWhat.
    QCOMPARE(m_editor->context.search.FindWhat, findWhat);
}

void FindDialogTest::openingTicksMatchCaseFromTheState()
{
    m_editor->context.search.MatchCase = true;
    openFind([](frmFind &dialog) { QVERIFY(dialog.chkCase->isChecked()); });
    QCOMPARE(m_editor->context.search.MatchCase, true);
}

void FindDialogTest::controlsUpdateTheStateAtOnce()
{
    SearchState &search = m_editor->context.search;
    openFind([&](frmFind &dialog) {
        // NewSearch is cleared first so the test can show that typing sets it again.
        search.NewSearch = false;
        QTest::keyClicks(dialog.txtFind, QStringLiteral("x"));
        QCOMPARE(search.NewSearch, true);
        QVERIFY(dialog.cmdFind->isEnabled());
        dialog.txtFind->clear();
        QVERIFY(!dialog.cmdFind->isEnabled());

        dialog.chkCase->click();
        QCOMPARE(search.MatchCase, true);
        dialog.optDirection[SearchUp]->click();
        QCOMPARE(search.SearchDirection, int(SearchUp));
        // Typing in the box and clicking the options leave FindWhat alone. Only a search or Cancel
        // stores it.
        QCOMPARE(search.FindWhat, QString());
    });
}

void FindDialogTest::enterSearchesAndTheDialogStaysOpen()
{
    openFind([&](frmFind &dialog) {
        // Enter does nothing while the box is empty.
        QTest::keyClick(dialog.txtFind, Qt::Key_Return);
        // Enter with an empty box does not search, so no "Cannot find" message is shown.
        QVERIFY(m_editor->messageBox.calls.isEmpty());

        QTest::keyClicks(dialog.txtFind, QStringLiteral("one"));
        QTest::keyClick(dialog.txtFind, Qt::Key_Return);
        // The first search runs from the caret at 0 and selects "one" at 0 to 3. The dialog stays
        // open.
        QCOMPARE(m_area.SelStart(), 0);
        QCOMPARE(m_area.SelLength(), 3);
        QVERIFY(dialog.isVisible());
        dialog.cmdFind->click();
        // Find again moves on to the second "one", at 8.
        QCOMPARE(m_area.SelStart(), 8);
        QCOMPARE(m_editor->context.search.FindWhat, QStringLiteral("one"));
    });
}

void FindDialogTest::cancelStoresTheBoxAndFindNextSearchesIt()
{
    // The caret at 8 sits right before the second "one".
    m_area.SetSelStart(8);
    openFind([](frmFind &dialog) {
        QTest::keyClicks(dialog.txtFind, QStringLiteral("ONE"));
        dialog.chkCase->setChecked(true);
        // Cancel stores the box and the Match Case tick, then closes the dialog.
        dialog.cmdcancel->click();
        QVERIFY(!dialog.isVisible());
    });
    QCOMPARE(m_editor->context.search.FindWhat, QStringLiteral("ONE"));
    QCOMPARE(m_editor->context.search.MatchCase, true);

    // A new search from the caret: the occurrence right at it is found, but
    // only with the case ignored.
    m_editor->context.search.MatchCase = false;
    FindNext(m_editor->context, nullptr);
    QCOMPARE(m_area.SelStart(), 8);
    QCOMPARE(m_area.SelLength(), 3);

    m_editor->context.search.MatchCase = true;
    FindNext(m_editor->context, nullptr);
    // With case matched, "ONE" is not in "one two one", so exactly one message is shown.
    QCOMPARE(m_editor->messageBox.calls.size(), 1);
    QCOMPARE(m_editor->messageBox.calls.first().prompt, QStringLiteral("Cannot find \"ONE\""));
}

void FindDialogTest::escapePressesCancel()
{
    openFind([](frmFind &dialog) {
        QTest::keyClicks(dialog.txtFind, QStringLiteral("two"));
        // Escape stores the box just as Cancel does.
        QTest::keyClick(dialog.txtFind, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    });
    QCOMPARE(m_editor->context.search.FindWhat, QStringLiteral("two"));
}

void FindDialogTest::closeBoxStoresNothing()
{
    m_editor->context.search.FindWhat = QStringLiteral("one");
    openFind([](frmFind &dialog) {
        dialog.txtFind->setText(QStringLiteral("two"));
        dialog.chkCase->setChecked(true);
        // Closing by the close box, not by Cancel, keeps the earlier FindWhat and shows no
        // message.
        dialog.close();
    });
    QCOMPARE(m_editor->context.search.FindWhat, QStringLiteral("one"));
    QVERIFY(m_editor->messageBox.calls.isEmpty());
}

void FindDialogTest::findNextWithoutSearchStringOpensTheDialog()
{
    // With FindWhat empty, FindNext opens the dialog instead of searching or showing a message.
    whileDialogOpen([this] { FindNext(m_editor->context, nullptr); }, [](frmFind &) {});
    QVERIFY(m_editor->messageBox.calls.isEmpty());
}

QTEST_MAIN(FindDialogTest)
#include "tst_find_dialog.moc"
