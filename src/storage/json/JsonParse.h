#pragma once

#include "storage/JsonStore.h"

#include <QByteArrayView>

// How deep lists and objects may nest in a text that parseJson takes. Code that walks a value
// recurses, and no stored text or service answer of this program comes near this.
inline constexpr size_t kJsonNestingLimit = 512;

// The JSON value of `text`, members in their order, or a discarded value (is_discarded()) when
// the text is not JSON or nests deeper than kJsonNestingLimit: otherwise what
// OrderedJson::parse(text, nullptr, false) gives, built several times faster and in time linear
// in the text. A service answer can hold a whole journal, and parsing it was the slowest step of
// a sync.
OrderedJson parseJson(QByteArrayView text);
