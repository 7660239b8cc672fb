/*
 * Drives the platform's dialogs, message box and mouse pointer against real Qt widgets, answering
 * each modal dialog from a zero-delay timer that fires inside the dialog's own event loop.
 * whenShown arms that timer before a Show* call, and failureOf runs the call and turns a thrown
 * PlatformError into its code. Handlers only record what they see and close the dialog; the checks
 * run after the call returns. init builds a fresh temporary folder, parent window, print system
 * and QtCommonDialog for every test row, and cleanup deletes them. Progress tests find the visible
 * window with shownProgress and act from inside its show with ProgressShowHook.
 */
#include "platform/FontColorDialog.h"
#include "platform/PlatformError.h"
#include "platform/QtCommonDialog.h"
#include "platform/QtPrintSystem.h"
#include "platform/QtMessageBox.h"
#include "platform/QtMousePointer.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontComboBox>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

namespace {

// Hands the next modal dialog to `handle`, which must close it. A modal
// window of another type is rejected, so the test fails instead of hanging.
// Checks belong after the Show* call, on what the handler recorded: a check
// failing inside the handler would leave the dialog open.
template<typename Dialog, typename Handler>
void whenShown(Handler handle)
{
    // Must be armed before the Show* call: a zero-delay timer runs on the next pass of an event
    // loop, and the modal dialog's loop is the one running then. The handler is copied into the
    // timer, but what it captures by reference must outlive the Show* call.
    QTimer::singleShot(0, qApp, [handle] {
        QWidget *modal = QApplication::activeModalWidget();
        // With Dialog as QDialog, any dialog takes this first branch, so a rejected dialog of the
        // wrong type can only happen for narrower types.
        if (auto *dialog = qobject_cast<Dialog *>(modal))
            handle(dialog);
        else if (auto *other = qobject_cast<QDialog *>(modal))
            other->reject();
    });
}

// Calls `react` as a progress window shows, from inside its own call.
class ProgressShowHook : public QObject
{
public:
    // Installing on qApp lets the filter see objects that do not exist yet, such as a progress
    // window the pointer creates later.
    explicit ProgressShowHook(std::function<void(QProgressDialog *)> react) : m_react(std::move(react))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A Show event is delivered while show() is still running, so m_react runs within the
        // progress window's own call.
        if (auto *progress = qobject_cast<QProgressDialog *>(watched); progress && event->type() == QEvent::Show)
            m_react(progress);
        // Returning false lets the Show event go on to the window as usual.
        return false;
    }

private:
    // Called once for each Show event of any QProgressDialog, while this hook exists.
    std::function<void(QProgressDialog *)> m_react;
};

// The progress window showing, if any.
QProgressDialog *shownProgress()
{
    // Only top-level widgets are scanned, and the first visible progress window wins.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QProgressDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// The code a Show* call failed with, 0 when it returned.
int failureOf(const std::function<void()> &show)
{
    // Only PlatformError is caught; any other exception leaves the test function.
    try {
        show();
    } catch (const PlatformError &error) {
        // A cancelled dialog gives kDialogCancelled here, which the tests compare against.
        return error.code;
    }
    return 0;
}

using Show = void (CommonDialog::*)();

// Maps a data row's action name to the CommonDialog member to call; the name must be one of the
// five keys, since value() gives a null member pointer otherwise.
Show showAction(const QString &name)
{
    // Built once, on the first call, and shared by every data row.
    static const QHash<QString, Show> actions = {
        {QStringLiteral("ShowOpen"), &CommonDialog::ShowOpen},
        {QStringLiteral("ShowSave"), &CommonDialog::ShowSave},
        {QStringLiteral("ShowColor"), &CommonDialog::ShowColor},
        {QStringLiteral("ShowFont"), &CommonDialog::ShowFont},
        {QStringLiteral("ShowPrinter"), &CommonDialog::ShowPrinter},
    };
    return actions.value(name);
}

// Items come in index order, so a comparison with a list also checks the order.
QStringList comboItems(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

// Creates each named file empty. A failed open records a failure and returns from this helper
// only, so the caller goes on.
void createFiles(const QTemporaryDir &dir, const QStringList &names)
{
    for (const QString &name : names) {
        QFile file(dir.filePath(name));
        // Leaving scope closes the file, so it exists on disk before any dialog lists the folder.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

} // namespace

// The standard dialogs, message box and pointer against real Qt widgets.
class DialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fileDialogsShowTheLabelsExactly();
    void fileDialogCutsNoColumn();
    void fileFilterListsWhatItsPatternsMatch_data();
    void fileFilterListsWhatItsPatternsMatch();
    void openReturnsTheFullPathChosen();
    void saveStartsWithFileNameAndAddsNoExtension();
    void cancelFailsWithTheCancelCodeAndKeepsTheProperties_data();
    void cancelFailsWithTheCancelCodeAndKeepsTheProperties();

    void colorDialogIsSeededAndReturnsTheChoice();
    void fontDialogIsSeededAndKeepsAFractionalSize();
    void fontDialogReturnsTheChoiceWithItsColor();
    void printerDialogAppliesToThePrinter_data();
    void printerDialogAppliesToThePrinter();

    void messageBoxStyles_data();
    void messageBoxStyles();
    void messageBoxShowsThePromptAsPlainText();

    void hourglassIsAStateNotAStack();
    void progressShowsOnlyForALongWait_data();
    void progressShowsOnlyForALongWait();
    void progressGoesSafelyFromInsideItsOwnCall();

private:
    // Lives for the whole run: initTestCase points Qt's user settings at it.
    QTemporaryDir m_settings;
    // Recreated for every test row in init, so files from one row never show in another.
    QTemporaryDir *m_files = nullptr;
    QWidget *m_window = nullptr;
    QtPrintSystem *m_printSystem = nullptr;
    QtCommonDialog *m_dialog = nullptr;
};

void DialogsTest::initTestCase()
{
    // Qt's dialogs remember folders and custom colours in the user's
    // settings: keep them in the sandbox.
    QVERIFY(m_settings.isValid());
    // Both formats are redirected, so whichever one the dialogs use for folders and custom colours
    // stays in the sandbox.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
}

void DialogsTest::init()
{
    m_files = new QTemporaryDir;
    QVERIFY(m_files->isValid());
    m_window = new QWidget;
    m_printSystem = new QtPrintSystem;
    // The lambda reads m_printSystem when it is called, not when the dialog is built.
    m_dialog = new QtCommonDialog(m_window, [this]() -> PrintSystem & { return *m_printSystem; });
}

void DialogsTest::cleanup()
{
    // The dialog goes first, while the window and print system it was given still exist.
    delete m_dialog;
    delete m_printSystem;
    delete m_window;
    delete m_files;
}

void DialogsTest::fileDialogsShowTheLabelsExactly()
{
    QStringList shown;
    QWidget *parent = nullptr;
    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        parent = dialog->parentWidget();
        // If no combo of that name is found, shown stays empty and the label comparison below
        // fails instead of passing by chance.
        if (auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
            shown = comboItems(types);
        dialog->reject();
    });
    QCOMPARE(failureOf([this] { m_dialog->ShowOpen(); }), kDialogCancelled);

    QStringList labels;
    for (const FileFilter &filter : FileFilters())
        labels.append(filter.label);
    QCOMPARE(shown, labels);
    // The second filter's label must keep this exact text, a comma between patterns included.
    QCOMPARE(shown.at(1), QStringLiteral("HTML Files (*.htm,*.html)"));
    // The file dialog must be parented to the window handed to QtCommonDialog.
    QCOMPARE(parent, m_window);
}

// Once the folder is listed, the Size, Type and Date Modified columns show
// their titles and entries whole.
void DialogsTest::fileDialogCutsNoColumn()
{
    // The long name widens the listing, which tests whether the columns after the name are
    // squeezed.
    createFiles(*m_files, {"a file with a rather long name.txt", "notes.txt"});
    m_dialog->FileName = m_files->filePath(QStringLiteral("notes.txt"));

    // Holds a sentinel until the folder is listed, so a listing that never arrives still fails the
    // final check with a reason.
    QStringList cut{QStringLiteral("not listed")};
    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        auto *model = dialog->findChild<QFileSystemModel *>();
        const auto columnsWhole = [&] {
            // False until the model has read the folder and holds both files, which it does in the
            // background.
            if (!view || !model || model->rowCount(model->index(m_files->path())) < 2)
                return false;
            cut.clear();
            // Column 0, the name, is skipped: only the columns after it must show whole.
            for (int column = 1; column < view->header()->count(); ++column) {
                // Needed width is the wider of the entries and the title; for example a Size
                // section of 60 against a need of 72 records "Size: 60 < 72".
                const int needed = std::max(static_cast<QAbstractItemView *>(view)->sizeHintForColumn(column),
                                            view->header()->sectionSizeHint(column));
                if (view->header()->sectionSize(column) < needed)
                    cut.append(QStringLiteral("%1: %2 < %3").arg(model->headerData(column, Qt::Horizontal).toString())
                                   .arg(view->header()->sectionSize(column)).arg(needed));
            }
            return cut.isEmpty();
        };
        (void)QTest::qWaitFor(columnsWhole);
        dialog->reject();
    });
    QCOMPARE(failureOf([this] { m_dialog->ShowOpen(); }), kDialogCancelled);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
}

// filter is an index into the dialog's name filters: 1 is HTML, 3 Windows System Files, 5 All
// Files.
void DialogsTest::fileFilterListsWhatItsPatternsMatch_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QStringList>("listed");

    QTest::newRow("HTML Files: .htm and .html") << 1 << QStringList{"page.htm", "page.html"};
    QTest::newRow("Windows System Files: .ini and .inf") << 3 << QStringList{"driver.inf", "setup.ini"};
    QTest::newRow("All Files: names without a dot too")
        << 5 << QStringList{"README", "driver.inf", "notes.txt", "page.htm", "page.html", "setup.ini"};
}

void DialogsTest::fileFilterListsWhatItsPatternsMatch()
{
    QFETCH(int, filter);
    QFETCH(QStringList, listed);
    // Files of every kind are made, so each row also shows which ones its filter hides.
    createFiles(*m_files, {"README", "driver.inf", "notes.txt", "page.htm", "page.html", "setup.ini"});
    m_dialog->FileName = m_files->filePath(QStringLiteral("notes.txt"));

    QStringList names;
    const QString folder = m_files->path();
    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        // Selecting by index means the row follows the order FileFilters gives.
        dialog->selectNameFilter(dialog->nameFilters().at(filter));
        auto *model = dialog->findChild<QFileSystemModel *>();
        const auto listedNow = [&] {
            names.clear();
            if (model) {
                const QModelIndex root = model->index(folder);
                for (int row = 0; row < model->rowCount(root); ++row)
                    names.append(model->fileName(model->index(row, 0, root)));
            }
            // Sorted because the background listing comes in no fixed order; the expected lists
            // are already sorted.
            names.sort();
            return names == listed;
        };
        // The folder is read in the background: wait until it is listed.
        (void)QTest::qWaitFor(listedNow);
        dialog->reject();
    });
    QCOMPARE(failureOf([this] { m_dialog->ShowOpen(); }), kDialogCancelled);
    QCOMPARE(names, listed);
}

void DialogsTest::openReturnsTheFullPathChosen()
{
    createFiles(*m_files, {"page.html"});
    // Cleared so the dialog opens with no preset name; the handler picks the folder itself.
    m_dialog->FileName.clear();

    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        dialog->setDirectory(m_files->path());
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->setText(QStringLiteral("page.html"));
        static_cast<QDialog *>(dialog)->accept();
    });
    QCOMPARE(failureOf([this] { m_dialog->ShowOpen(); }), 0);
    // The result is the full path, not the name typed into the edit.
    QCOMPARE(m_dialog->FileName, m_files->filePath(QStringLiteral("page.html")));
}

void DialogsTest::saveStartsWithFileNameAndAddsNoExtension()
{
    // The file need not exist: the name only seeds the dialog.
    m_dialog->FileName = m_files->filePath(QStringLiteral("draft.txt"));

    QString initialName;
    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
            initialName = name->text();
            name->setText(QStringLiteral("notes"));
        }
        static_cast<QDialog *>(dialog)->accept();
    });
    QCOMPARE(failureOf([this] { m_dialog->ShowSave(); }), 0);
    // The edit starts with just the name part of FileName, its folder left out.
    QCOMPARE(initialName, QStringLiteral("draft.txt"));
    // No extension is added, although the dialog has file filters.
    QCOMPARE(m_dialog->FileName, m_files->filePath(QStringLiteral("notes")));
}

void DialogsTest::cancelFailsWithTheCancelCodeAndKeepsTheProperties_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("flags");

    QTest::newRow("Open") << "ShowOpen" << 0;
    QTest::newRow("Save") << "ShowSave" << 0;
    // The colour dialog must ignore flags meant for the font dialog and still show.
    QTest::newRow("Color, after the font dialog's flags") << "ShowColor" << int(CommonDialog::ScreenFontsWithEffects);
    QTest::newRow("Font") << "ShowFont" << int(CommonDialog::ScreenFontsWithEffects);
    QTest::newRow("Printer setup") << "ShowPrinter" << int(CommonDialog::PrintSetup);
}

void DialogsTest::cancelFailsWithTheCancelCodeAndKeepsTheProperties()
{
    QFETCH(QString, action);
    QFETCH(int, flags);
    const QString fileName = m_files->filePath(QStringLiteral("kept.txt"));
    const QString fontName = QFontInfo(QApplication::font()).family();
    m_dialog->FileName = fileName;
    m_dialog->Flags = flags;
    m_dialog->Color = QColor(0x12, 0x34, 0x56);
    m_dialog->FontName = fontName;
    // A fractional size checks that a cancel does not round the stored value.
    m_dialog->FontSize = 9.75;
    m_dialog->FontBold = true;
    m_dialog->FontItalic = true;

    bool shown = false;
    // Any dialog kind matches QDialog, so one handler serves every row.
    whenShown<QDialog>([&](QDialog *dialog) {
        shown = true;
        dialog->reject();
    });
    // The action name is captured by value and resolved to a member pointer, then called on
    // m_dialog.
    QCOMPARE(failureOf([this, action] { (m_dialog->*showAction(action))(); }), kDialogCancelled);
    QVERIFY(shown);
    QCOMPARE(m_dialog->FileName, fileName);
    QCOMPARE(m_dialog->Flags, flags);
    QCOMPARE(m_dialog->Color, QColor(0x12, 0x34, 0x56));
    QCOMPARE(m_dialog->FontName, fontName);
    QCOMPARE(m_dialog->FontSize, 9.75);
    QVERIFY(m_dialog->FontBold);
    QVERIFY(m_dialog->FontItalic);
}

void DialogsTest::colorDialogIsSeededAndReturnsTheChoice()
{
    m_dialog->Flags = CommonDialog::ScreenFontsWithEffects;
    m_dialog->Color = QColor(0x12, 0x34, 0x56);

    QColor seeded;
    whenShown<QColorDialog>([&](QColorDialog *dialog) {
        seeded = dialog->currentColor();
        dialog->setCurrentColor(QColor(0x00, 0xff, 0x80));
        dialog->accept();
    });
    QCOMPARE(failureOf([this] { m_dialog->ShowColor(); }), 0);
    // The dialog must open on the Color set before the call.
    QCOMPARE(seeded, QColor(0x12, 0x34, 0x56));
    QCOMPARE(m_dialog->Color, QColor(0x00, 0xff, 0x80));
}

void DialogsTest::fontDialogIsSeededAndKeepsAFractionalSize()
{
    const QString family = QFontInfo(QApplication::font()).family();
    m_dialog->Flags = CommonDialog::ScreenFontsWithEffects;
    m_dialog->FontName = family;
    m_dialog->FontSize = 9.75;
    m_dialog->FontBold = true;
    m_dialog->FontItalic = false;
    m_dialog->Color = QColor(0x12, 0x34, 0x56);

    QFont seededFont;
    QColor seededColor;
    QString sizeShown;
    whenShown<FontColorDialog>([&](FontColorDialog *dialog) {
        seededFont = dialog->currentFont();
        seededColor = dialog->color();
        if (auto *size = dialog->findChild<QComboBox *>(QStringLiteral("size")))
            sizeShown = size->currentText();
        dialog->accept();
    });
    QCOMPARE(failureOf([this] { m_dialog->ShowFont(); }), 0);

    QCOMPARE(seededFont.family(), family);
    QCOMPARE(seededFont.pointSizeF(), 9.75);
    // The size box shows the size in the current locale, for example "9,75" where the decimal mark
    // is a comma.
    QCOMPARE(sizeShown, QLocale().toString(9.75));
    QVERIFY(seededFont.bold());
    QVERIFY(!seededFont.italic());
    // The font dialog carries the colour too, seeded from Color.
    QCOMPARE(seededColor, QColor(0x12, 0x34, 0x56));

    QCOMPARE(m_dialog->FontName, family);
    QCOMPARE(m_dialog->FontSize, 9.75);
    QVERIFY(m_dialog->FontBold);
    QVERIFY(!m_dialog->FontItalic);
    QCOMPARE(m_dialog->Color, QColor(0x12, 0x34, 0x56));
}

void DialogsTest::fontDialogReturnsTheChoiceWithItsColor()
{
    m_dialog->FontName = QFontInfo(QApplication::font()).family();
    m_dialog->FontSize = 9.75;
    m_dialog->FontBold = true;
    m_dialog->Color = Qt::black;

    QString chosenFamily;
    whenShown<FontColorDialog>([&](FontColorDialog *dialog) {
        auto *family = dialog->findChild<QFontComboBox *>(QStringLiteral("family"));
        auto *style = dialog->findChild<QComboBox *>(QStringLiteral("style"));
        auto *size = dialog->findChild<QComboBox *>(QStringLiteral("size"));
        auto *color = dialog->findChild<QPushButton *>(QStringLiteral("color"));
        // Choosing index 1 when on 0, and 0 otherwise, always moves away from the current family.
        if (family && family->count() > 1) {
            family->setCurrentIndex(family->currentIndex() == 0 ? 1 : 0);
            chosenFamily = family->currentText();
        }
        if (style)
            style->setCurrentText(QStringLiteral("Italic"));
        // The size is typed in the locale's format, as a user would.
        if (size)
            size->setEditText(QLocale().toString(12.5));
        if (color) {
            // Armed before the click: the colour dialog runs its own modal loop inside this
            // handler, and the timer fires there.
            whenShown<QColorDialog>([](QColorDialog *colors) {
                colors->setCurrentColor(Qt::red);
                colors->accept();
            });
            color->click();
        }
        dialog->accept();
    });
    QCOMPARE(failureOf([this] { m_dialog->ShowFont(); }), 0);

    // Fails a run where the family box was not found, which would otherwise compare empty names.
    QVERIFY(!chosenFamily.isEmpty());
    QCOMPARE(m_dialog->FontName, chosenFamily);
    QCOMPARE(m_dialog->FontSize, 12.5);
    // Choosing the Italic style turns bold off although FontBold was set before.
    QVERIFY(!m_dialog->FontBold);
    QVERIFY(m_dialog->FontItalic);
    QCOMPARE(m_dialog->Color, QColor(Qt::red));
}

void DialogsTest::printerDialogAppliesToThePrinter_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("confirm");

    // The flags decide the title and the OK button's text: Print Setup with OK, or Print with
    // &Print.
    QTest::newRow("print setup, confirmed with OK") << int(CommonDialog::PrintSetup) << "Print Setup" << "OK";
    QTest::newRow("no flags: print dialog") << 0 << "Print" << "&Print";
}

void DialogsTest::printerDialogAppliesToThePrinter()
{
    QFETCH(int, flags);
    QFETCH(QString, title);
    QFETCH(QString, confirm);
    // Printing to a file is the destination offered with or without
    // printers, so the test does not depend on the machine's printers. The
    // dialog opens on the system's default queue when there is one, so the
    // test chooses the file, the last destination in the list, as a user
    // would.
    m_printSystem->printer().setOutputFileName(m_files->filePath(QStringLiteral("first.pdf")));
    // Set after the output file, so the dialog starts from a printer that already prints to a
    // file.
    m_dialog->Flags = flags;
    const QString chosen = m_files->filePath(QStringLiteral("chosen.pdf"));

    QString confirmText;
    QString titleText;
    QString destination;
    whenShown<QPrintDialog>([&](QPrintDialog *dialog) {
        titleText = dialog->windowTitle();
        if (auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"))) {
            // The file destination is taken as the last entry of the printers box.
            printers->setCurrentIndex(printers->count() - 1);
            destination = printers->currentText();
        }
        if (auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename")))
            file->setText(chosen);
        // Only a direct child button box counts, so button boxes deeper in the dialog are not
        // picked.
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QString(), Qt::FindDirectChildrenOnly);
        QPushButton *ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
        // Without an OK button the dialog is rejected, so the call returns and the test fails on
        // the code instead of hanging.
        if (!ok) {
            dialog->reject();
            return;
        }
        confirmText = ok->text();
        ok->click();
    });
    QCOMPARE(failureOf([this] { m_dialog->ShowPrinter(); }), 0);
    QCOMPARE(titleText, title);
    QCOMPARE(confirmText, confirm);
    QCOMPARE(destination, QStringLiteral("Print to File (PDF)"));
    // Accepting must write the chosen file name back to the shared printer.
    QCOMPARE(m_printSystem->printer().outputFileName(), chosen);
}

void DialogsTest::messageBoxStyles_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("press"); // a standard button, or NoButton for Esc
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("titleShown");
    QTest::addColumn<int>("answer");

    const int ok = QMessageBox::Ok;
    const int yesNoCancel = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    // Rows with an empty title expect the box to show this name as its title.
    const QString app = QStringLiteral("Fernmoss");
    const QString save = QStringLiteral("Save Dialog");
    // answer is the number Show returns for the button pressed; a row pressing OK or Esc on an
    // OK-only box expects the same answer.
    QTest::newRow("0, no title, OK") << 0 << QString() << ok << int(QMessageBox::NoIcon) << ok << app << 1;
    QTest::newRow("0, Esc") << 0 << QString() << int(QMessageBox::NoButton) << int(QMessageBox::NoIcon) << ok << app << 1;
    QTest::newRow("35, titled, Yes") << 35 << save << int(QMessageBox::Yes) << int(QMessageBox::Question) << yesNoCancel << save << 6;
    QTest::newRow("35, No") << 35 << save << int(QMessageBox::No) << int(QMessageBox::Question) << yesNoCancel << save << 7;
    QTest::newRow("35, Cancel") << 35 << save << int(QMessageBox::Cancel) << int(QMessageBox::Question) << yesNoCancel << save << 2;
    // Esc on a Yes/No/Cancel box must give the same answer as pressing Cancel.
    QTest::newRow("35, Esc is Cancel") << 35 << save << int(QMessageBox::NoButton) << int(QMessageBox::Question) << yesNoCancel << save << 2;
    QTest::newRow("48, titled Fernmoss, OK") << 48 << app << ok << int(QMessageBox::Warning) << ok << app << 1;
}

void DialogsTest::messageBoxStyles()
{
    QFETCH(int, style);
    QFETCH(QString, title);
    QFETCH(int, press);
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QFETCH(QString, titleShown);
    QFETCH(int, answer);

    int iconSeen = -1;
    int buttonsSeen = -1;
    QString titleSeen;
    QWidget *parent = nullptr;
    whenShown<QMessageBox>([&](QMessageBox *box) {
        iconSeen = box->icon();
        buttonsSeen = int(box->standardButtons());
        titleSeen = box->windowTitle();
        parent = box->parentWidget();
        // NoButton in the data stands for pressing Esc instead of a button.
        if (press == QMessageBox::NoButton)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(QMessageBox::StandardButton(press))->click();
    });
    QtMessageBox messageBox(m_window);
    // The title argument is passed through as given, empty included.
    QCOMPARE(messageBox.Show(QStringLiteral("Prompt"), style, title), answer);
    QCOMPARE(iconSeen, icon);
    QCOMPARE(buttonsSeen, buttons);
    QCOMPARE(titleSeen, titleShown);
    // The box must be parented to the window given to QtMessageBox.
    QCOMPARE(parent, m_window);
}

void DialogsTest::messageBoxShowsThePromptAsPlainText()
{
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    whenShown<QMessageBox>([&](QMessageBox *box) {
        // qt_msgbox_label is the object name of the label that holds a QMessageBox's text.
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
            shown = label->text();
            format = label->textFormat();
        }
        box->accept();
    });
    QtMessageBox messageBox(m_window);
    // Markup and a CR LF pair test how the prompt is shown.
    messageBox.Show(QStringLiteral("The text in '<b>a</b>.txt' has changed.\r\nSave?"), 35);
    QCOMPARE(format, Qt::PlainText);
    // The tags stay as literal text and CR LF becomes a single LF.
    QCOMPARE(shown, QStringLiteral("The text in '<b>a</b>.txt' has changed.\nSave?"));
}

void DialogsTest::hourglassIsAStateNotAStack()
{
    {
        QtMousePointer pointer;
        pointer.SetHourglass(true);
        // Switching on twice and off once must clear the cursor: the pointer keeps a state, not a
        // count.
        pointer.SetHourglass(true);
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        pointer.SetHourglass(false);
        QVERIFY(!QGuiApplication::overrideCursor());

        // Switching off when off leaves someone else's override alone.
        QGuiApplication::setOverrideCursor(Qt::IBeamCursor);
        // Off while already off must not restore an override this pointer did not set.
        pointer.SetHourglass(false);
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::IBeamCursor);
        QGuiApplication::restoreOverrideCursor();

        // Left on on purpose, so that leaving the scope shows the destructor clears it.
        pointer.SetHourglass(true);
    }
    QVERIFY(!QGuiApplication::overrideCursor());
}

void DialogsTest::progressShowsOnlyForALongWait_data()
{
    QTest::addColumn<int>("elapsed"); // milliseconds since the hourglass came
    QTest::addColumn<int>("done");    // of 100
    QTest::addColumn<bool>("shown");

    // Worked rows: all of it done within 100 ms, or half in 200 ms with 200 ms to go, keeps the
    // window hidden; a tenth in 100 ms, with 900 ms to go, shows it; 50 ms is too soon to judge;
    // nothing done gives no pace; 500 ms gone shows it whatever is done.
    QTest::newRow("all of it within 100 ms") << 100 << 100 << false;
    QTest::newRow("half of it in 200 ms: 200 ms to go") << 200 << 50 << false;
    QTest::newRow("a tenth of it in 100 ms: 900 ms to go") << 100 << 10 << true;
    QTest::newRow("too soon to judge the pace") << 50 << 1 << false;
    QTest::newRow("nothing done yet") << 400 << 0 << false;
    QTest::newRow("half a second gone") << 500 << 99 << true;
}

// The wait is timed on a clock the test moves.
void DialogsTest::progressShowsOnlyForALongWait()
{
    QFETCH(int, elapsed);
    QFETCH(int, done);
    QFETCH(bool, shown);
    // The clock lambda reads now by reference, so moving now below moves the pointer's time.
    qint64 now = 1000;
    QtMousePointer pointer([&now] { return now; });
    // No hourglass, no progress.
    pointer.ShowProgress(1, 2);
    QVERIFY(!shownProgress());

    pointer.SetHourglass(true);
    // Starting at zero done gives a first reading at 1000 ms, the point elapsed is measured from.
    pointer.ShowProgress(0, 100);
    QVERIFY(!shownProgress());
    now += elapsed;
    pointer.ShowProgress(done, 100);
    QCOMPARE(shownProgress() != nullptr, shown);
    if (shown)
        QCOMPARE(shownProgress()->value(), done * 10);

    // It goes with the hourglass.
    pointer.SetHourglass(false);
    // Turning the hourglass off must also close the progress window.
    QVERIFY(!shownProgress());
}

// The work may end while the progress window runs a call of its own (here,
// as it shows itself): the window goes, and is deleted only once that call
// is over.
void DialogsTest::progressGoesSafelyFromInsideItsOwnCall()
{
    QtMousePointer pointer;
    bool ended = false;
    QPointer<QProgressDialog> shown;
    // Ends the work from within the window's Show event, the case where deleting it at once would
    // pull it from under its own call.
    ProgressShowHook hook([&](QProgressDialog *progress) {
        shown = progress;
        pointer.SetHourglass(false);
        ended = true;
    });
    pointer.SetHourglass(true);
    pointer.ShowProgress(0, 100);
    // QTRY_VERIFY repeats the whole comma expression, so ShowProgress is called again on each try
    // until the window has shown and the hook has run.
    QTRY_VERIFY((pointer.ShowProgress(1, 100), ended));
    // Ending from inside the show must still clear the hourglass cursor.
    QVERIFY(!QGuiApplication::overrideCursor());
    // The QPointer clears only once the window is really deleted, after its show call has returned
    // and events are processed.
    QTRY_VERIFY(!shown);
}

// QTEST_MAIN makes a QApplication here, since the dialogs need real widgets.
QTEST_MAIN(DialogsTest)
#include "tst_dialogs.moc"
