#pragma once

#include <QByteArrayView>
#include <QString>

// The text of UTF-8 bytes, a leading U+FEFF included: QString::fromUtf8 takes it for a byte order
// mark and drops it, but in a stored text it is a character like any other.
QString textFromUtf8(QByteArrayView utf8);
