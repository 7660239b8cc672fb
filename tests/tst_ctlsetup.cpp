#include "Form1.h"
#include "fakes/FakeShellOpen.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <memory>

class tst_ctlsetup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void registerFilesStartsToolForBothControlsInOrder();
    void everyFurtherClickStartsBothAgain();
    void windowIsFixedWithCloseBoxOnly();
    void buttonsSitAtTheirPlaces_data();
    void buttonsSitAtTheirPlaces();
    void explanationIsWrappedInItsBox();
    void explanationBoxGrowsForALargerSystemFont();
    void windowIsCentredWithAnIconOfItsOwn();
    void focusStartsOnRegisterFilesAndTabGoesToExit();
    void enterPressesFocusedButtonAndEscapeDoesNothing();
    void exitClosesTheWindow();

private:
    QPushButton *button(const char *name) const { return form->findChild<QPushButton *>(name); }
    void showAndActivate();

    std::unique_ptr<FakeShellOpen> shell;
    std::unique_ptr<Form1> form;
};

void tst_ctlsetup::initTestCase()
{
    // A system font small enough for the explanation to fit its box as laid
    // out, so the window keeps exactly its geometry in twips.
    QFont font = QApplication::font();
    font.setPixelSize(8);
    QApplication::setFont(font);
}

void tst_ctlsetup::init()
{
    shell = std::make_unique<FakeShellOpen>();
    form = std::make_unique<Form1>(*shell);
}

void tst_ctlsetup::cleanup()
{
    form.reset();
    shell.reset();
}

void tst_ctlsetup::showAndActivate()
{
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

void tst_ctlsetup::registerFilesStartsToolForBothControlsInOrder()
{
    QTest::mouseClick(button("Command1"), Qt::LeftButton);

    QCOMPARE(shell->calls.size(), 2);
    const QStringList controls = {QStringLiteral("richtx32.ocx"), QStringLiteral("softbttn.ocx")};
    for (int i = 0; i < 2; ++i) {
        const FakeShellOpen::Call &call = shell->calls.at(i);
        QCOMPARE(call.owner, form.get());
        QCOMPARE(call.operation, QStringLiteral("open"));
        QCOMPARE(call.file, QStringLiteral("regsvr32.exe"));
        QCOMPARE(call.parameters, controls.at(i));
        QCOMPARE(call.directory, QStringLiteral("C:\\windows\\system"));
        QCOMPARE(call.showCommand, 1);
    }
}

void tst_ctlsetup::everyFurtherClickStartsBothAgain()
{
    for (int click = 1; click <= 3; ++click) {
        QTest::mouseClick(button("Command1"), Qt::LeftButton);
        QCOMPARE(shell->calls.size(), 2 * click);
        QCOMPARE(shell->calls.at(2 * click - 2).parameters, QStringLiteral("richtx32.ocx"));
        QCOMPARE(shell->calls.at(2 * click - 1).parameters, QStringLiteral("softbttn.ocx"));
    }
}

void tst_ctlsetup::windowIsFixedWithCloseBoxOnly()
{
    QCOMPARE(form->windowTitle(), QStringLiteral("Fernmoss OCX Files Registration"));

    const Qt::WindowFlags flags = form->windowFlags();
    QVERIFY(flags.testFlag(Qt::Window));
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));

    // 3540 x 2415 twips, and the user cannot change it.
    QCOMPARE(form->size(), QSize(236, 161));
    QCOMPARE(form->minimumSize(), QSize(236, 161));
    QCOMPARE(form->maximumSize(), QSize(236, 161));
}

void tst_ctlsetup::buttonsSitAtTheirPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");

    QTest::newRow("Register Files") << "Command1" << QRect(32, 128, 81, 25) << "Register Files";
    QTest::newRow("Exit") << "Command2" << QRect(120, 128, 81, 25) << "Exit";
}

void tst_ctlsetup::buttonsSitAtTheirPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);

    const QPushButton *control = form->findChild<QPushButton *>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->text(), caption);
    QCOMPARE(control->font(), QApplication::font());
}

void tst_ctlsetup::explanationIsWrappedInItsBox()
{
    QLabel *label = form->findChild<QLabel *>("Label1");
    QVERIFY(label);
    const QString explanation = QStringLiteral(
        "This program will register richtx32.ocx and softbttn.ocx for use with "
        "Fernmoss 1.0. Please place the two files in the c:\\windows\\system "
        "directory before registering the files or else you will get either an "
        "error message or a crash. You may exit the program when you get two "
        "messages saying that registration was successful.");
    // Word joiners keep the lines from breaking anywhere but at a blank; a
    // screen reader is given the words alone.
    QCOMPARE(label->text().remove(QChar(0x2060)), explanation);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(label);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), explanation);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->geometry(), QRect(8, 8, 225, 105));
    QVERIFY(label->wordWrap());
    QVERIFY(label->heightForWidth(label->width()) <= label->height());
    QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
    QCOMPARE(label->font(), QApplication::font());
    QCOMPARE(label->focusPolicy(), Qt::NoFocus);
}

void tst_ctlsetup::explanationBoxGrowsForALargerSystemFont()
{
    const QFont smallFont = QApplication::font();
    QFont large = smallFont;
    large.setPixelSize(16);
    QApplication::setFont(large);
    Form1 grown(*shell);
    QApplication::setFont(smallFont);

    const QLabel *label = grown.findChild<QLabel *>("Label1");
    const int grow = label->height() - 105;
    QVERIFY(grow > 0);
    QCOMPARE(label->heightForWidth(label->width()), label->height());
    QCOMPARE(label->geometry(), QRect(8, 8, 225, 105 + grow));

    // Everything below the explanation moves down with it; the window stays
    // fixed, just taller (and wider where the buttons' captions need it).
    const QRect command1 = grown.findChild<QPushButton *>("Command1")->geometry();
    const QRect command2 = grown.findChild<QPushButton *>("Command2")->geometry();
    QCOMPARE(command1.topLeft(), QPoint(32, 128 + grow));
    QCOMPARE(command2.top(), 128 + grow);
    QCOMPARE(grown.minimumSize(), grown.maximumSize());
    QCOMPARE(grown.height(), 161 + grow);
}

void tst_ctlsetup::windowIsCentredWithAnIconOfItsOwn()
{
    const QRect screen = form->screen()->availableGeometry();
    QVERIFY(qAbs(form->geometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(form->geometry().center().y() - screen.center().y()) <= 1);

    // One picture for each size the title bar and the task switcher ask for,
    // at normal and at double resolution.
    const QList<QSize> sizes = form->windowIcon().availableSizes();
    for (int size : {16, 32, 64})
        QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
}

void tst_ctlsetup::focusStartsOnRegisterFilesAndTabGoesToExit()
{
    showAndActivate();
    QCOMPARE(QApplication::focusWidget(), button("Command1"));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button("Command2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button("Command1"));
}

void tst_ctlsetup::enterPressesFocusedButtonAndEscapeDoesNothing()
{
    showAndActivate();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(form->isVisible());
    QVERIFY(shell->calls.isEmpty());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(shell->calls.size(), 2);

    // Enter follows the focus: no button is fixed as the window's default.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(form->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(!form->isVisible());
    QCOMPARE(shell->calls.size(), 2);
}

void tst_ctlsetup::exitClosesTheWindow()
{
    showAndActivate();
    QTest::mouseClick(button("Command2"), Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QVERIFY(shell->calls.isEmpty());
}

QTEST_MAIN(tst_ctlsetup)
#include "tst_ctlsetup.moc"
