/*
 * A font dialog with family, style and size choices, strikeout and underline boxes, a colour
 * button and a live sample. Each control's change signal leads to updateSample. That method
 * rebuilds the font through currentFont, paints the sample in the chosen colour, and enables OK
 * only while the size box holds acceptable input. A caller sets the starting font with
 * setCurrentFont and the colour with setColor, then reads currentFont back after the dialog is
 * accepted.
 */
#include "FontColorDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The style list is ordered so that its index holds italic in bit 0 and
// bold in bit 1.
constexpr int kItalicBit = 1;
// For example, index 3, Bold Italic, has both bits set, and setCurrentFont builds the index from
// the font's bold and italic flags in the same way.
constexpr int kBoldBit = 2;

// These are the size validator's range and decimals: a size outside 1 to 999 is not acceptable
// input, which keeps OK disabled.
constexpr double kMinimumSize = 1;
constexpr double kMaximumSize = 999;
constexpr int kSizeDecimals = 2;

} // namespace

FontColorDialog::FontColorDialog(QWidget *parent)
    : QDialog(parent)
    , m_family(new QFontComboBox(this))
    , m_style(new QComboBox(this))
    , m_size(new QComboBox(this))
    , m_strikeOut(new QCheckBox(tr("Stri&keout"), this))
    , m_underline(new QCheckBox(tr("&Underline"), this))
    , m_colorButton(new QPushButton(tr("&Color..."), this))
    , m_sample(new QLabel(tr("AaBbYyZz"), this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
    , m_color(Qt::black)
{
    setWindowTitle(tr("Font"));

    m_family->setObjectName(QStringLiteral("family"));
    m_style->setObjectName(QStringLiteral("style"));
    m_style->addItems({tr("Regular"), tr("Italic"), tr("Bold"), tr("Bold Italic")});
    m_size->setObjectName(QStringLiteral("size"));
    m_size->setEditable(true);
    // A typed size stays only in the edit text and is never added to the list.
    m_size->setInsertPolicy(QComboBox::NoInsert);
    for (int size : QFontDatabase::standardSizes())
        m_size->addItem(locale().toString(size));
    auto *sizeValidator = new QDoubleValidator(kMinimumSize, kMaximumSize, kSizeDecimals, m_size);
    // Standard notation keeps exponent forms such as 1e2 out of the size box.
    sizeValidator->setNotation(QDoubleValidator::StandardNotation);
    m_size->setValidator(sizeValidator);
    m_strikeOut->setObjectName(QStringLiteral("strikeOut"));
    m_underline->setObjectName(QStringLiteral("underline"));
    m_colorButton->setObjectName(QStringLiteral("color"));

    auto *form = new QFormLayout;
    form->addRow(tr("&Font:"), m_family);
    form->addRow(tr("Font st&yle:"), m_style);
    form->addRow(tr("&Size:"), m_size);

    auto *effects = new QGroupBox(tr("Effects"), this);
    auto *effectsLayout = new QHBoxLayout(effects);
    effectsLayout->addWidget(m_strikeOut);
    effectsLayout->addWidget(m_underline);
    effectsLayout->addStretch();
    effectsLayout->addWidget(m_colorButton);

    // A large size must not grow the dialog: the sample shows what fits.
    auto *sample = new QGroupBox(tr("Sample"), this);
    auto *sampleLayout = new QVBoxLayout(sample);
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // Because the label's size hint is ignored, nothing else gives it height; 60 pixels keeps part
    // of the sample visible.
    m_sample->setMinimumHeight(60);
    sampleLayout->addWidget(m_sample);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(effects);
    // The stretch factor of 1 gives any extra height of the dialog to the sample box.
    layout->addWidget(sample, 1);
    layout->addWidget(m_buttons);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_colorButton, &QPushButton::clicked, this, &FontColorDialog::chooseColor);
    connect(m_family, &QFontComboBox::currentFontChanged, this, &FontColorDialog::updateSample);
    connect(m_style, &QComboBox::currentIndexChanged, this, &FontColorDialog::updateSample);
    connect(m_size, &QComboBox::editTextChanged, this, &FontColorDialog::updateSample);
    connect(m_strikeOut, &QCheckBox::toggled, this, &FontColorDialog::updateSample);
    connect(m_underline, &QCheckBox::toggled, this, &FontColorDialog::updateSample);

    // Draws the first black swatch and, through updateSample, sets the OK button's state before
    // the dialog is first shown.
    setColor(m_color);
}

void FontColorDialog::setCurrentFont(const QFont &font)
{
    m_family->setCurrentFont(font);
    m_style->setCurrentIndex((font.bold() ? kBoldBit : 0) | (font.italic() ? kItalicBit : 0));
    // A size with decimals, such as 10.5, shows as edit text and need not be one of the listed
    // sizes.
    m_size->setEditText(locale().toString(font.pointSizeF()));
    m_strikeOut->setChecked(font.strikeOut());
    m_underline->setChecked(font.underline());
    updateSample();
}

QFont FontColorDialog::currentFont() const
{
    // Only the family is taken from the combo's font; all else comes from the other controls, and
    // an unacceptable size leaves QFont's default point size.
    QFont font(m_family->currentFont().family());
    bool sizeValid = false;
    const qreal size = pointSize(&sizeValid);
    if (sizeValid)
        font.setPointSizeF(size);
    font.setBold(m_style->currentIndex() & kBoldBit);
    font.setItalic(m_style->currentIndex() & kItalicBit);
    font.setStrikeOut(m_strikeOut->isChecked());
    font.setUnderline(m_underline->isChecked());
    return font;
}

void FontColorDialog::setColor(const QColor &color)
{
    m_color = color;
    // The swatch is the button's icon size, so the colour fills the whole icon area.
    QPixmap swatch(m_colorButton->iconSize());
    swatch.fill(color);
    m_colorButton->setIcon(swatch);
    updateSample();
}

qreal FontColorDialog::pointSize(bool *ok) const
{
    // Only what the size box accepts counts: a half-typed size is no size.
    if (!m_size->lineEdit()->hasAcceptableInput()) {
        if (ok)
            *ok = false;
        return 0;
    }
    // The current text of an editable combo box is its edit text, so a typed size counts even when
    // it is not in the list.
    return locale().toDouble(m_size->currentText(), ok);
}

void FontColorDialog::chooseColor()
{
    // A cancelled colour dialog returns an invalid colour, which leaves the current colour
    // unchanged.
    const QColor chosen = QColorDialog::getColor(m_color, this, QString(),
                                                 QColorDialog::DontUseNativeDialog);
    if (chosen.isValid())
        setColor(chosen);
}

void FontColorDialog::updateSample()
{
    bool sizeValid = false;
    pointSize(&sizeValid);
    // OK stays disabled while the size is half typed, so an accepted dialog always holds a usable
    // size.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(sizeValid);

    // This is reached from every control's change and from setColor, so the sample always shows
    // the current font and colour together.
    m_sample->setFont(currentFont());
    QPalette palette = m_sample->palette();
    palette.setColor(QPalette::WindowText, m_color);
    m_sample->setPalette(palette);
}
