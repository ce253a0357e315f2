#pragma once

#include <QString>
#include <QStringView>

// Puts a value the service gave (a bottle id) into a request path as exactly one segment:
// every character but ASCII letters, digits and "-._~" is percent-encoded, so "/", "?", "#" and
// "%" in the value stay inside the segment:
//
//   u"/bottles/" + pathSegment(id) + u"/like"      // "a/b?x" -> /bottles/a%2Fb%3Fx/like
//
// A value of only dots ("." or "..") reads as a step within the path to every URL parser, even
// encoded, and an empty one leaves an empty segment that servers fold away; apiFetch refuses any
// path holding such a segment, so no value can reach another endpoint.
[[nodiscard]] QString pathSegment(QStringView value);

// Whether a request path keeps to the endpoint it names: it begins with "/", holds no "#", and
// no segment of it is empty, "." or ".." (in any encoding).
[[nodiscard]] bool isPlainRequestPath(QStringView path);
