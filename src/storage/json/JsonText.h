#pragma once

#include <QByteArray>
#include <QStringList>
#include <QStringView>

// Appending compact JSON to a byte buffer: texts quoted and escaped as the JSON standard asks,
// characters outside ASCII written as themselves in UTF-8.
namespace JsonText {

void appendString(QByteArray &out, QStringView text);
void appendString(QByteArray &out, QByteArrayView utf8);
void appendStringList(QByteArray &out, const QStringList &texts);

} // namespace JsonText
