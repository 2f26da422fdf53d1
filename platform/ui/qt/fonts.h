// Fonts, colours and icons of the model as Qt sees them, and the measures the
// layer asks for. One QFont per FontSpec, kept for the program's run.
#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <string>
#include <string_view>

#include "platform/ui/model.h"

namespace ui::qt {

QFont FontOf(const FontSpec& spec);
void ForgetFonts();  // before the application object is destroyed
// A fixed-pitch font of the desktop's, for texts padded into columns; and
// one as tall as base.
QFont FixedPitchFont();
QFont FixedPitchLike(const QFont& base);
TEXTMETRIC MetricsOf(const FontSpec& spec);
int WidthOf(const FontSpec& spec, std::string_view text);

// The registered icon of that name; a null pixmap when there is none.
QPixmap IconPixmap(std::string_view name);

inline QColor ColorOf(COLORREF color) { return QColor(GetRValue(color), GetGValue(color), GetBValue(color)); }
inline QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
inline std::string FromQ(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace ui::qt
