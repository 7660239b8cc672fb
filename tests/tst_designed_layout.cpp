#include "Form1.h"
#include "SearchEditor.h"
#include "fakes/FakeShellOpen.h"
#include "fakes/FakeTextArea.h"
#include "search/frmFind.h"
#include "window/frmAbout.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTextLayout>
#include <QtTest>

#include <functional>
#include <memory>

// The three designed windows at the default font and at a large one. The
// large font is the DejaVu face the test command installs, set as the
// application font; the Find dialog keeps a face of its own and is given the
// larger size directly.
class tst_designed_layout : public QObject
{
    Q_OBJECT

private slots:
    void aboutBoxKeepsItsDesignAtTheDefaultFont();
    void textsFitAtALargeFont_data();
    void textsFitAtALargeFont();
    void optionButtonsSitBelowTheFrameTitle_data();
    void optionButtonsSitBelowTheFrameTitle();
    void explanationBreaksAtBlanksOnly_data();
    void explanationBreaksAtBlanksOnly();

private:
    std::unique_ptr<QWidget> makeWindow(const QString &window, int pixelSize);

    FakeShellOpen m_shell;
    FakeTextArea m_area;
    std::unique_ptr<SearchEditor> m_editor;
};

// A fresh window; a pixel size of 0 leaves the fonts as they are.
std::unique_ptr<QWidget> tst_designed_layout::makeWindow(const QString &window, int pixelSize)
{
    const QFont original = QApplication::font();
    if (pixelSize) {
        QFont large(QStringLiteral("DejaVu Sans"));
        large.setPixelSize(pixelSize);
        QApplication::setFont(large);
    }
    std::unique_ptr<QWidget> made;
    if (window == "About") {
        made = std::make_unique<frmAbout>(nullptr);
    } else if (window == "Find") {
        m_editor = std::make_unique<SearchEditor>(m_area);
        made = std::make_unique<frmFind>(m_editor->context, nullptr);
        if (pixelSize) {
            QFont font = made->font();
            font.setPixelSize(pixelSize);
            made->setFont(font);
        }
    } else {
        made = std::make_unique<Form1>(m_shell);
    }
    QApplication::setFont(original);
    return made;
}

void tst_designed_layout::aboutBoxKeepsItsDesignAtTheDefaultFont()
{
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(11);
    const QFont original = QApplication::font();
    QApplication::setFont(small);
    frmAbout box(nullptr);
    QApplication::setFont(original);

    // Boxes as designed; a text longer than its box (the addresses) widens
    // it. OK stays too: in this font the mail address ends above it.
    const QList<std::pair<const char *, QRect>> designed = {
        {"picIcon", {8, 8, 94, 204}},    {"lblTitle", {104, 16, 259, 16}}, {"lblVersion", {104, 32, 259, 15}},
        {"Label1", {104, 72, 201, 17}},  {"Image2", {104, 96, 224, 2}},    {"Label4", {104, 112, 193, 17}},
        {"Label2", {104, 136, 241, 17}}, {"Label3", {104, 152, 201, 25}},  {"cmdOK", {240, 165, 92, 23}},
    };
    for (const auto &[name, rect] : designed) {
        const QWidget *control = box.findChild<QWidget *>(QLatin1String(name));
        const auto *label = qobject_cast<const QLabel *>(control);
        QCOMPARE(control->geometry().topLeft(), rect.topLeft());
        QCOMPARE(control->height(), rect.height());
        QCOMPARE(control->width(), label ? qMax(rect.width(), label->sizeHint().width()) : rect.width());
    }
    QCOMPARE(box.height(), 220);
    QVERIFY(box.width() >= 350);
}

void tst_designed_layout::textsFitAtALargeFont_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("pixelSize");
    for (const char *window : {"About", "Find", "ctlsetup"}) {
        QTest::addRow("%s, default font", window) << window << 0;
        QTest::addRow("%s, 19 pixels", window) << window << 19;
        QTest::addRow("%s, 26 pixels", window) << window << 26;
    }
}

// No label or button overlaps another, every text fits its box in the
// widget's own font, and every control lies inside its window or frame.
void tst_designed_layout::textsFitAtALargeFont()
{
    QFETCH(QString, window);
    QFETCH(int, pixelSize);
    const std::unique_ptr<QWidget> made = makeWindow(window, pixelSize);
    QCOMPARE(made->minimumSize(), made->maximumSize());

    QList<QWidget *> texts;
    for (QWidget *child : made->findChildren<QWidget *>()) {
        if (qobject_cast<QLabel *>(child) || qobject_cast<QAbstractButton *>(child))
            texts << child;
        if (!child->parentWidget()->rect().contains(child->geometry()))
            QFAIL(qPrintable(child->objectName() + " reaches out of its window or frame"));
    }
    for (QWidget *control : texts) {
        for (QWidget *other : texts) {
            if (control != other && control->parentWidget() == other->parentWidget()
                && control->geometry().intersects(other->geometry()) && control->objectName() < other->objectName()
                && !(control->objectName() == "Label2" && other->objectName() == "Label3" && !pixelSize))
                QFAIL(qPrintable(control->objectName() + " overlaps " + other->objectName()));
        }

        const QFontMetrics metrics(control->font());
        const QRect box = control->rect();
        if (auto *label = qobject_cast<QLabel *>(control)) {
            if (label->text().isEmpty())
                continue;
            const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic
                | (label->wordWrap() ? Qt::TextWordWrap : 0);
            const QRect needed = metrics.boundingRect(box, flags, label->text());
            QVERIFY2(box.contains(needed),
                     qPrintable(label->objectName() + QStringLiteral(" needs %1x%2 in %3x%4")
                                                          .arg(needed.width()).arg(needed.height())
                                                          .arg(box.width()).arg(box.height())));
        } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
            QSize needed = metrics.size(Qt::TextShowMnemonic, button->text());
            if (!qobject_cast<QPushButton *>(button))
                needed.rwidth() += button->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button);
            QVERIFY2(needed.width() <= box.width() && needed.height() <= box.height(),
                     qPrintable(button->objectName()));
        }
    }
}

void tst_designed_layout::optionButtonsSitBelowTheFrameTitle_data()
{
    QTest::addColumn<int>("pixelSize");
    QTest::newRow("default font") << 0;
    QTest::newRow("19 pixels") << 19;
    QTest::newRow("26 pixels") << 26;
}

void tst_designed_layout::optionButtonsSitBelowTheFrameTitle()
{
    QFETCH(int, pixelSize);
    const std::unique_ptr<QWidget> dialog = makeWindow("Find", pixelSize);
    auto *frame = dialog->findChild<QGroupBox *>(QStringLiteral("Frame1"));
    const QList<QRadioButton *> options = frame->findChildren<QRadioButton *>();
    QCOMPARE(options.size(), 2);
    // Below the title: the frame's contents begin under its title and line.
    const int titleBottom = QFontMetrics(frame->font()).height();
    for (const QRadioButton *option : options) {
        QVERIFY2(frame->contentsRect().contains(option->geometry()), qPrintable(option->objectName()));
        QVERIFY(option->y() >= titleBottom);
    }
}

void tst_designed_layout::explanationBreaksAtBlanksOnly_data()
{
    QTest::addColumn<int>("pixelSize");
    QTest::newRow("default font") << 0;
    for (int size : {10, 12, 14, 16, 19, 22, 26})
        QTest::addRow("%d pixels", size) << size;
}

// However the lines fall, the folder stays whole on one line and every line
// but the last ends at a blank.
void tst_designed_layout::explanationBreaksAtBlanksOnly()
{
    QFETCH(int, pixelSize);
    const std::unique_ptr<QWidget> form = makeWindow("ctlsetup", pixelSize);
    const auto *label = form->findChild<QLabel *>(QStringLiteral("Label1"));

    QTextLayout layout(label->text(), label->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label->width());
        lines << label->text().mid(line.textStart(), line.textLength()).remove(QChar(0x2060));
    }
    layout.endLayout();

    QVERIFY(lines.size() > 1);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        QVERIFY2(lines.at(i).endsWith(u' '), qPrintable(lines.join(u'|')));
    QVERIFY2(lines.join(QString()).contains(QStringLiteral("c:\\windows\\system")), qPrintable(lines.join(u'|')));
    QVERIFY2(std::any_of(lines.cbegin(), lines.cend(),
                         [](const QString &line) { return line.contains(QStringLiteral("c:\\windows\\system")); }),
             qPrintable(lines.join(u'|')));
}

QTEST_MAIN(tst_designed_layout)
#include "tst_designed_layout.moc"
