#pragma once

#include "ApiBase.h"
#include "ApiClient.h"
#include "SyncSchedule.h"

#include <QUrl>

class CredentialStore;
class QNetworkAccessManager;

// How the composition root reaches the service. The program passes the system's credential store
// and the run's service address; a test passes its fake service's base and an in-memory store:
//
//   AppContext context(storage, clock, random, {.apiBase = fake.base(), .credentials = &keys});
struct ServiceSetup
{
    QUrl apiBase = apiBaseUrl();
    // None: no credential store, so a session lives in memory for the run only.
    CredentialStore *credentials = nullptr;
    TransferLimits limits = {};
    // None: the client makes its own access manager.
    QNetworkAccessManager *network = nullptr;
    SyncDelays syncDelays = {};
};
