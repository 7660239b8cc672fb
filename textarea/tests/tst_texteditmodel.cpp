#include "textarea/TextAreaMimeData.h"
#include "textarea/TextEditModel.h"
#include "ResourceLimit.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <new>

using ModelAction = std::function<void(TextEditModel &model)>;
Q_DECLARE_METATYPE(ModelAction)

namespace {

using Kind = TextEditModel::UndoStep::Kind;

// Characters typed one at a time, as keys type them.
void typeEach(TextEditModel &model, const QString &typed)
{
    for (const QChar character : typed)
        model.typeText(QString(character));
}

} // namespace

// The edit model with no view and no screen: the edits, the undo step and
// the text handed out, as one transaction each.
class TextEditModelTest : public QObject
{
    Q_OBJECT

private slots:
    void anEditThatRunsOutOfMemoryChangesNothing_data();
    void anEditThatRunsOutOfMemoryChangesNothing();
    void undoPutsBackTheLastStepAndRedoesIt_data();
    void undoPutsBackTheLastStepAndRedoesIt();
    void handedOutTextStaysTheTextItWas_data();
    void handedOutTextStaysTheTextItWas();
};

void TextEditModelTest::anEditThatRunsOutOfMemoryChangesNothing_data()
{
    QTest::addColumn<qsizetype>("from");
    QTest::addColumn<qsizetype>("to");
    // In front of the primary selection, which would move it, and over it,
    // which makes it take its copy first.
    QTest::newRow("in front of the handed-out text") << qsizetype(0) << qsizetype(0);
    QTest::newRow("over the handed-out text") << qsizetype(-6) << qsizetype(-2);
}

// Text, caret, undo step and handed-out text stay as they were, and the
// model tells of no edit.
void TextEditModelTest::anEditThatRunsOutOfMemoryChangesNothing()
{
    QFETCH(qsizetype, from);
    QFETCH(qsizetype, to);
    // A text that fills 64 MB with the room a new text keeps for its first
    // edits, and a paste that fills that room: the next edit must grow the
    // storage by an eighth, more than is left.
    constexpr qsizetype kSize = (64 << 20) - 512 * 1024;
    TextEditModel model;
    model.setText(QString(kSize - 6, u'a') + QStringLiteral(" word "));
    model.select(kSize, kSize);
    model.replaceSelection(QString(512 * 1024, u'b'));
    const qsizetype length = model.buffer().size();
    TextAreaMimeData primary(&model, kSize - 5, kSize - 1);
    model.setPrimarySelection(&primary);
    if (from < 0)
        model.select(kSize + from, kSize + to);
    else
        model.select(from, to);
    const qsizetype anchor = model.anchor();
    const qsizetype caret = model.caret();
    QSignalSpy changes(&model, &TextEditModel::textChanged);
    int edits = 0;
    connect(&model, &TextEditModel::replaced, &model, [&edits] { ++edits; });

    {
        ResourceLimit limit(RLIMIT_AS, ResourceLimit::addressSpaceWithRoom(2 << 20));
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, model.replaceSelection(QStringLiteral("pasted\nlines")));
    }

    QCOMPARE(model.buffer().size(), length);
    QCOMPARE(model.anchor(), anchor);
    QCOMPARE(model.caret(), caret);
    QCOMPARE(changes.size(), 0);
    QCOMPARE(edits, 0);
    QVERIFY(!model.isEditing());
    QCOMPARE(primary.text(), QStringLiteral("word"));
    if (from >= 0) {
        // Still read from the text where it was.
        QCOMPARE(primary.model(), &model);
        QCOMPARE(primary.from(), kSize - 5);
    }
    // The undo step is still the paste's.
    model.undo();
    QCOMPARE(model.buffer().size(), kSize);
    QCOMPARE(model.textBetween(kSize - 6, kSize), QStringLiteral(" word "));
    QCOMPARE(primary.text(), QStringLiteral("word"));
}

void TextEditModelTest::undoPutsBackTheLastStepAndRedoesIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<ModelAction>("edits");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("undone");
    QTest::newRow("characters typed in a row") << "ab" << ModelAction([](TextEditModel &model) {
        model.select(1, 1);
        typeEach(model, QStringLiteral("xyz"));
    }) << "axyzb" << "ab";
    QTest::newRow("typing over a selection") << "alpha beta" << ModelAction([](TextEditModel &model) {
        model.select(6, 10);
        typeEach(model, QStringLiteral("go"));
    }) << "alpha go" << "alpha beta";
    QTest::newRow("characters overwritten in a row") << "abcd" << ModelAction([](TextEditModel &model) {
        model.setOverwriteMode(true);
        model.select(1, 1);
        typeEach(model, QStringLiteral("xy"));
    }) << "axyd" << "abcd";
    QTest::newRow("Backspaces in a row") << "abcd" << ModelAction([](TextEditModel &model) {
        model.erase(2, 3, Kind::Erasing);
        model.erase(1, 2, Kind::Erasing);
    }) << "ad" << "abcd";
    QTest::newRow("Deletes in a row") << "abcd" << ModelAction([](TextEditModel &model) {
        model.erase(1, 2, Kind::Erasing);
        model.erase(1, 2, Kind::Erasing);
    }) << "ad" << "abcd";
    QTest::newRow("typing elsewhere starts a step") << "ab" << ModelAction([](TextEditModel &model) {
        model.select(1, 1);
        model.typeText(QStringLiteral("x"));
        model.select(0, 0);
        model.typeText(QStringLiteral("y"));
    }) << "yaxb" << "axb";
    QTest::newRow("a paste with other breaks") << "a\nb" << ModelAction([](TextEditModel &model) {
        model.select(1, 2);
        model.replaceSelection(QStringLiteral("\r\nc\r"));
    }) << "a\nc\nb" << "a\nb";
}

// One level that toggles: a second undo redoes, each one change.
void TextEditModelTest::undoPutsBackTheLastStepAndRedoesIt()
{
    QFETCH(QString, text);
    QFETCH(ModelAction, edits);
    QFETCH(QString, edited);
    QFETCH(QString, undone);
    TextEditModel model;
    model.setText(text);
    edits(model);
    QCOMPARE(model.text(), edited);
    QSignalSpy changes(&model, &TextEditModel::textChanged);

    model.undo();
    QCOMPARE(model.text(), undone);
    model.undo();
    QCOMPARE(model.text(), edited);
    model.undo();
    QCOMPARE(model.text(), undone);
    QCOMPARE(changes.size(), 3);
}

void TextEditModelTest::handedOutTextStaysTheTextItWas_data()
{
    QTest::addColumn<ModelAction>("edit");
    // Whether the data must take its own copy of the text; else it reads
    // the text by reference, from where the stretch now is.
    QTest::addColumn<bool>("copied");
    QTest::addColumn<qsizetype>("from");
    const auto replacing = [](qsizetype from, qsizetype to, const QString &text) {
        return ModelAction([=](TextEditModel &model) { model.replace(from, to, text, Kind::Other); });
    };
    QTest::newRow("an edit in front moves it") << replacing(0, 5, QStringLiteral("a")) << false << qsizetype(2);
    QTest::newRow("an edit behind leaves it") << replacing(11, 16, QStringLiteral("delta")) << false << qsizetype(6);
    QTest::newRow("an edit next to its end leaves it") << replacing(10, 10, QStringLiteral("!")) << false << qsizetype(6);
    QTest::newRow("an edit over it copies it") << replacing(7, 8, QStringLiteral("E")) << true << qsizetype(6);
    QTest::newRow("an undo in front moves it back") << ModelAction([](TextEditModel &model) {
        model.replace(0, 5, QStringLiteral("a"), Kind::Other);
        model.undo();
    }) << false << qsizetype(6);
    QTest::newRow("a new text copies it") << ModelAction([](TextEditModel &model) {
        model.setText(QStringLiteral("other"));
    }) << true << qsizetype(6);
}

// The primary selection follows edits that leave its stretch alone, and
// takes its copy, once, before one that reaches it.
void TextEditModelTest::handedOutTextStaysTheTextItWas()
{
    QFETCH(ModelAction, edit);
    QFETCH(bool, copied);
    QFETCH(qsizetype, from);
    TextEditModel model;
    model.setText(QStringLiteral("alpha beta gamma"));
    TextAreaMimeData primary(&model, 6, 10);
    model.setPrimarySelection(&primary);

    edit(model);
    QCOMPARE(primary.text(), QStringLiteral("beta"));
    QCOMPARE(primary.model(), copied ? nullptr : &model);
    QCOMPARE(primary.from(), from);
}

QTEST_GUILESS_MAIN(TextEditModelTest)
#include "tst_texteditmodel.moc"
