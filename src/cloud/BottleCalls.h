#pragma once

#include "ServiceResult.h"

#include <QCoro/QCoroTask>
#include <QString>

class ApiClient;
class AuthStore;

// The drift-bottle operations of the service. Each takes the access token from `auth` at the
// moment it is called (none when signed out) and yields apiFetch's result; bottle ids go into
// the path as one percent-encoded segment each, so no id can name another endpoint.
//
//   throwBottle        POST /bottles {content}                  result: `message`, `held`, `crisis`
//   pickBottle         GET /bottles/random                      result: `bottle` or null, `message`
//   likeBottle         POST /bottles/{id}/like
//   listComments       GET /bottles/{id}/comments               result: `comments`
//   postComment        POST /bottles/{id}/comments {content}    result: `message`, `held`
//   listNotifications  GET /notifications                       result: `notifications`
//   reportTarget       POST /report {targetType, targetId, reason}
namespace BottleCalls {

QCoro::Task<ServiceResult> throwBottle(ApiClient &api, const AuthStore &auth, QString content);
QCoro::Task<ServiceResult> pickBottle(ApiClient &api, const AuthStore &auth);
QCoro::Task<ServiceResult> likeBottle(ApiClient &api, const AuthStore &auth, QString bottleId);
QCoro::Task<ServiceResult> listComments(ApiClient &api, const AuthStore &auth, QString bottleId);
QCoro::Task<ServiceResult> postComment(ApiClient &api, const AuthStore &auth, QString bottleId,
                                       QString content);
QCoro::Task<ServiceResult> listNotifications(ApiClient &api, const AuthStore &auth);
// `reason` is sent as it is, an empty text when none is given.
QCoro::Task<ServiceResult> reportTarget(ApiClient &api, const AuthStore &auth, QString targetType,
                                        QString targetId, QString reason);

} // namespace BottleCalls
