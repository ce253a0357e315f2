#pragma once

#include "JsonStore.h"

#include <QByteArrayView>

// The JSON value of `text`, members in their order, or a discarded value (is_discarded()) when
// the text is not JSON: what OrderedJson::parse(text, nullptr, false) gives, built several times
// faster. A service answer can hold a whole journal, and parsing it was the slowest step of a
// sync.
OrderedJson parseJson(QByteArrayView text);
