#pragma once

#include "platform/PlatformError.h"
#include "platform/PrintSurface.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A printer whose every character is one unit wide, on a page `pageWidth`
// units wide, so a test knows every width exactly: "ZZZZZZZZ" is 8. It
// records the calls as lines of text ("Print ' a'", "EndLine", ...). While
// `failure` is set, Print, EndLine and EndDoc throw it.
class FakePrintSurface : public PrintSurface
{
public:
    void SetDocumentName(const QString &name) override { record(QStringLiteral("DocumentName ") + name); }
    void SetFontName(const QString &name) override { record(QStringLiteral("FontName ") + name); }
    void SetFontSize(qreal points) override { record(QStringLiteral("FontSize ") + QString::number(points)); }
    qreal CurrentX() const override { return x; }
    int ScaleWidth() const override { return pageWidth; }
    qreal TextWidth(const QString &text) const override { return text.size(); }
    void Print(const QString &text) override
    {
        failIfScripted();
        record(QStringLiteral("Print '") + text + QLatin1Char('\''));
        x += text.size();
    }
    void EndLine() override
    {
        failIfScripted();
        record(QStringLiteral("EndLine"));
        x = 0;
    }
    void EndDoc() override
    {
        failIfScripted();
        record(QStringLiteral("EndDoc"));
        x = 0;
    }
    void Abort() override
    {
        record(QStringLiteral("Abort"));
        x = 0;
    }

    // The printed lines, as the page would show them.
    QStringList printedLines() const
    {
        QStringList lines{QString()};
        for (const QString &call : calls) {
            if (call == QLatin1String("EndLine"))
                lines.append(QString());
            else if (call.startsWith(QLatin1String("Print '")))
                lines.last() += call.mid(7).chopped(1);
        }
        return lines;
    }

    int pageWidth = 40;
    qreal x = 0;
    QStringList calls;
    std::optional<PlatformError> failure;

private:
    void record(const QString &call) { calls.append(call); }
    void failIfScripted()
    {
        if (failure)
            throw *failure;
    }
};
