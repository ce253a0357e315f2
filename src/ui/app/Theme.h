#pragma once

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

// The one warm, light look of the program. Screens name colours, gaps, radii and type sizes
// only through these tokens, e.g. Theme.colors.brand or Theme.spacing.lg.

class ThemeColors
{
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QColor bg MEMBER bg CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
    Q_PROPERTY(QColor surfaceWarm MEMBER surfaceWarm CONSTANT)
    Q_PROPERTY(QColor text MEMBER text CONSTANT)
    Q_PROPERTY(QColor textMuted MEMBER textMuted CONSTANT)
    Q_PROPERTY(QColor brand MEMBER brand CONSTANT)
    Q_PROPERTY(QColor brandSoft MEMBER brandSoft CONSTANT)
    Q_PROPERTY(QColor ink MEMBER ink CONSTANT)
    Q_PROPERTY(QColor line MEMBER line CONSTANT)
    Q_PROPERTY(QColor danger MEMBER danger CONSTANT)
    Q_PROPERTY(QColor onFill MEMBER onFill CONSTANT)
    Q_PROPERTY(QColor fieldOutline MEMBER fieldOutline CONSTANT)
    Q_PROPERTY(QColor fieldText MEMBER fieldText CONSTANT)
    Q_PROPERTY(QColor liked MEMBER liked CONSTANT)
    Q_PROPERTY(QColor highTagsFill MEMBER highTagsFill CONSTANT)
    Q_PROPERTY(QColor lowTagsFill MEMBER lowTagsFill CONSTANT)
    Q_PROPERTY(QColor modalDim MEMBER modalDim CONSTANT)
    Q_PROPERTY(QColor bottlesSheetDim MEMBER bottlesSheetDim CONSTANT)
    Q_PROPERTY(QColor selection MEMBER selection CONSTANT)
    Q_PROPERTY(QColor onSelection MEMBER onSelection CONSTANT)

public:
    QColor bg{0xFB, 0xF7, 0xF0};
    QColor surface{0xFF, 0xFF, 0xFF};
    QColor surfaceWarm{0xFF, 0xF6, 0xEA};
    QColor text{0x3A, 0x33, 0x2E};
    QColor textMuted{0x8A, 0x80, 0x79};
    QColor brand{0xF5, 0xA6, 0x23};
    QColor brandSoft{0xFB, 0xD9, 0xA0};
    QColor ink{0x3A, 0x32, 0x2B};
    QColor line{0xEF, 0xE7, 0xDA};
    QColor danger{0xC9, 0x77, 0x6B};
    // Scores, glyphs and labels drawn on a brand or mood-coloured fill.
    QColor onFill{0xFF, 0xFF, 0xFF};
    // The date and time field's resting outline and its text.
    QColor fieldOutline{0xE5, 0xDE, 0xD2};
    QColor fieldText{0x3A, 0x3A, 0x3A};
    QColor liked{0xE5, 0x73, 0x6B};
    // Behind the tags of a month's best and worst days: the soft colours of those bands.
    QColor highTagsFill{0xFB, 0xEA, 0xD2};
    QColor lowTagsFill{0xE5, 0xEB, 0xF1};
    // The dimmed window behind modal dialogs and sheets; the bottles sheet dims it a little more.
    QColor modalDim = QColor::fromRgbF(0, 0, 0, 0.3f);
    QColor bottlesSheetDim = QColor::fromRgbF(0, 0, 0, 0.35f);
    // Selected text in every field: the brand's soft tint under the usual ink.
    QColor selection{0xFB, 0xD9, 0xA0};
    QColor onSelection{0x3A, 0x33, 0x2E};
};

// One score band's colours: `main` for numbers, dots and fills, `soft` for backgrounds.
class ThemeMoodColor
{
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QColor main MEMBER main CONSTANT)
    Q_PROPERTY(QColor soft MEMBER soft CONSTANT)

public:
    QColor main;
    QColor soft;
};

class ThemeSpacing
{
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(int xs MEMBER xs CONSTANT)
    Q_PROPERTY(int sm MEMBER sm CONSTANT)
    Q_PROPERTY(int md MEMBER md CONSTANT)
    Q_PROPERTY(int lg MEMBER lg CONSTANT)
    Q_PROPERTY(int xl MEMBER xl CONSTANT)
    Q_PROPERTY(int xxl MEMBER xxl CONSTANT)

public:
    int xs = 4;
    int sm = 8;
    int md = 12;
    int lg = 16;
    int xl = 24;
    int xxl = 32;
};

class ThemeRadius
{
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(int sm MEMBER sm CONSTANT)
    Q_PROPERTY(int md MEMBER md CONSTANT)
    Q_PROPERTY(int lg MEMBER lg CONSTANT)
    Q_PROPERTY(int xl MEMBER xl CONSTANT)
    Q_PROPERTY(int pill MEMBER pill CONSTANT)

public:
    int sm = 12;
    int md = 16;
    int lg = 20;
    int xl = 24;
    int pill = 999; // Rectangle clamps it to half the height: fully rounded ends
};

class ThemeFontSize
{
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(int display MEMBER display CONSTANT)
    Q_PROPERTY(int title MEMBER title CONSTANT)
    Q_PROPERTY(int subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(int body MEMBER body CONSTANT)
    Q_PROPERTY(int caption MEMBER caption CONSTANT)

public:
    int display = 64;
    int title = 26;
    int subtitle = 18;
    int body = 16;
    int caption = 13;
};

class ThemeBorder
{
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(int width MEMBER width CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)

public:
    int width = 1;
    QColor color{0xEA, 0xD9, 0xBD};
};

// A drop shadow; blur is the radius over which its edge fades out.
class ThemeShadowStyle
{
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(qreal opacity MEMBER opacity CONSTANT)
    Q_PROPERTY(int offsetX MEMBER offsetX CONSTANT)
    Q_PROPERTY(int offsetY MEMBER offsetY CONSTANT)
    Q_PROPERTY(int blur MEMBER blur CONSTANT)

public:
    QColor color;
    qreal opacity = 0;
    int offsetX = 0;
    int offsetY = 0;
    int blur = 0;
};

class ThemeShadow
{
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(ThemeShadowStyle card MEMBER card CONSTANT)

public:
    ThemeShadowStyle card{QColor(0xB5, 0x85, 0x3E), 0.16, 0, 5, 16};
};

class Theme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ThemeColors colors MEMBER m_colors CONSTANT)
    Q_PROPERTY(QVariantList moodColors MEMBER m_moodColors CONSTANT)
    Q_PROPERTY(ThemeSpacing spacing MEMBER m_spacing CONSTANT)
    Q_PROPERTY(ThemeRadius radius MEMBER m_radius CONSTANT)
    Q_PROPERTY(ThemeFontSize fontSize MEMBER m_fontSize CONSTANT)
    Q_PROPERTY(ThemeBorder border MEMBER m_border CONSTANT)
    Q_PROPERTY(ThemeShadow shadow MEMBER m_shadow CONSTANT)
    // The first installed of the pinned CJK families; empty leaves the platform's choice.
    Q_PROPERTY(QString fontFamily MEMBER m_fontFamily CONSTANT)
    // The widest a screen's column grows: a wide window centres it rather than stretching it.
    Q_PROPERTY(int contentMaxWidth MEMBER m_contentMaxWidth CONSTANT)

public:
    explicit Theme(QObject *parent = nullptr);

    // The colour pair of the band a score 1..10 falls into.
    Q_INVOKABLE ThemeMoodColor moodColor(int score) const;
    // The busy ring's faint full circle: `ring` at a fifth of its opacity.
    Q_INVOKABLE QColor busyTrackColor(const QColor &ring) const;

private:
    ThemeColors m_colors;
    QVariantList m_moodColors;
    ThemeSpacing m_spacing;
    ThemeRadius m_radius;
    ThemeFontSize m_fontSize;
    ThemeBorder m_border;
    ThemeShadow m_shadow;
    QString m_fontFamily;
    int m_contentMaxWidth = 560;
};
