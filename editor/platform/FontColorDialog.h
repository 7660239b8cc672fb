#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFontComboBox;
class QLabel;
class QPushButton;

// The font dialog of the editor: a font name, a style (regular, italic, bold,
// bold italic), a size that may be fractional such as 9.75 points, the
// underline and strikeout effects, and a text colour, with a sample showing
// the choice. Qt's own font dialog rounds sizes to whole points and offers no
// colour, hence this one.
class FontColorDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FontColorDialog(QWidget *parent = nullptr);

    void setCurrentFont(const QFont &font);
    // Family, point size, bold, italic, underline and strikeout as chosen.
    QFont currentFont() const;

    void setColor(const QColor &color);
    QColor color() const { return m_color; }

private:
    qreal pointSize(bool *ok = nullptr) const;
    void chooseColor();
    void updateSample();

    QFontComboBox *m_family;
    QComboBox *m_style;
    QComboBox *m_size;
    QCheckBox *m_strikeOut;
    QCheckBox *m_underline;
    QPushButton *m_colorButton;
    QLabel *m_sample;
    QDialogButtonBox *m_buttons;
    QColor m_color;
};
