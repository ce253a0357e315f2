#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <mutex>

// One request and its answer as they went over the wire, for the contract check
// (api/check-wire.py against api/aurelo.yaml). Written only when AURELO_WIRE_RECORD names a
// file; ctest names one per test.
namespace wire {

struct Exchange
{
    const char *source; // "service" or "fake": who answered
    QByteArray method;
    QByteArray path; // as sent, with the base ("/api/…") and without the query
    QByteArray query;
    QByteArray request; // the body
    // The program's own requests are held to the document; a test's handmade ones need not be.
    bool checkRequest = false;
    int status = 0; // 0: no answer
    QByteArray answer;
    bool checkAnswer = true;
};

// Splits "/api/x?y=1" into path and query.
inline void setTarget(Exchange &exchange, const QByteArray &target)
{
    const qsizetype mark = target.indexOf('?');
    exchange.path = mark < 0 ? target : target.left(mark);
    exchange.query = mark < 0 ? QByteArray() : target.mid(mark + 1);
}

inline void record(const Exchange &exchange)
{
    static const QString file = qEnvironmentVariable("AURELO_WIRE_RECORD");
    if (file.isEmpty())
        return;
    const QJsonObject line{
        {QStringLiteral("source"), QString::fromLatin1(exchange.source)},
        {QStringLiteral("method"), QString::fromLatin1(exchange.method)},
        {QStringLiteral("path"), QString::fromLatin1(exchange.path)},
        {QStringLiteral("query"), QString::fromLatin1(exchange.query)},
        // Bodies travel as base64: a test's handmade bytes need not be UTF-8.
        {QStringLiteral("request"), QString::fromLatin1(exchange.request.toBase64())},
        {QStringLiteral("checkRequest"), exchange.checkRequest},
        {QStringLiteral("status"), exchange.status},
        {QStringLiteral("answer"), QString::fromLatin1(exchange.answer.toBase64())},
        {QStringLiteral("checkAnswer"), exchange.checkAnswer},
    };
    static std::mutex lock;
    const std::lock_guard<std::mutex> held(lock);
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append))
        qFatal("cannot append to AURELO_WIRE_RECORD %s", qPrintable(file));
    out.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
}

} // namespace wire
