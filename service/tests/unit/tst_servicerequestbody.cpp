// Request bodies read in-process: what a handler holds stays its own while other bodies are read.
#include "http/ApiError.h"
#include "http/RequestBody.h"

#include <QtTest>

#include <string>
#include <optional>
#include <thread>
#include <vector>

// Checks that each RequestBody keeps its own parsed members while other bodies are read, destroyed
// or refused around it. The tests hold one body, parse others on the same thread or on another,
// and then compare the members of a body that is still alive. The data-driven test feeds texts
// that must throw ApiError, with a good body held across the throw.
class TestServiceRequestBody : public QObject
{
    Q_OBJECT

private slots:
    void bodiesHeldTogetherKeepTheirOwnMembers();
    void aBodyOutlivesTheParsesOfItsThread();
    void aBodyHeldOnAnotherThreadKeepsItsMembers();
    void refusesWhatIsNoObject_data();
    void refusesWhatIsNoObject();
};

void TestServiceRequestBody::bodiesHeldTogetherKeepTheirOwnMembers()
{
    const RequestBody first(R"({"email":"first@example.org","code":"111111"})", 16);
    const RequestBody second(R"({"email":"second@example.org","other":"222222"})", 16);
    QCOMPARE(first.text("email"), std::string_view("first@example.org"));
    QCOMPARE(first.text("code"), std::string_view("111111"));
    QCOMPARE(second.text("email"), std::string_view("second@example.org"));
    // Only the first body has a code, so finding one here would mean that members had crossed
    // between the two.
    QVERIFY(!second.optionalText("code"));
}

void TestServiceRequestBody::aBodyOutlivesTheParsesOfItsThread()
{
    const RequestBody held(R"({"note":"kept"})", 16);
    // A large body and many small ones after it, as the thread's next requests would be.
    const std::string large = R"({"note":")" + std::string(2 * 1024 * 1024, 'x') + R"("})";
    {
        const RequestBody big(large, 16);
        QCOMPARE(big.text("note").size(), std::size_t(2 * 1024 * 1024));
    }
    for (int i = 0; i < 20; ++i) {
        // The second argument cycles through 16, 17 and 18, so successive parses do not all share
        // one limit.
        const RequestBody other(R"({"note":"other )" + std::to_string(i) + R"("})", 16 + i % 3);
        QVERIFY(other.text("note").starts_with("other "));
    }
    QCOMPARE(held.text("note"), std::string_view("kept"));
}

void TestServiceRequestBody::aBodyHeldOnAnotherThreadKeepsItsMembers()
{
    // A handler that awaits resumes on whichever worker is free, while this one reads others.
    std::optional<RequestBody> held;
    // The join ends the parsing thread before its body is used again, and it also orders access to
    // the optional, which has no lock.
    std::thread([&held] { held.emplace(R"({"password":"from-elsewhere"})", 16); }).join();
    const RequestBody here(R"({"password":"read-here"})", 16);
    std::thread([&held] {
        const RequestBody there(R"({"password":"read-there"})", 16);
        QCOMPARE(there.text("password"), std::string_view("read-there"));
        // Destroys the body on a third thread, neither the one that parsed it nor the one holding
        // the other body.
        held.reset();
    }).join();
    QCOMPARE(here.text("password"), std::string_view("read-here"));
}

void TestServiceRequestBody::refusesWhatIsNoObject_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("array") << QByteArray("[1,2]");
    QTest::newRow("not JSON") << QByteArray("{\"a\":");
    // Four objects nested inside one another, against the limit of 3 that the test passes.
    QTest::newRow("too deep") << QByteArray(R"({"a":{"b":{"c":{"d":1}}}})");
}

void TestServiceRequestBody::refusesWhatIsNoObject()
{
    QFETCH(QByteArray, text);
    const RequestBody before(R"({"a":"before"})", 3);
    bool refused = false;
    try {
        const RequestBody body(std::string_view(text.constData(), std::size_t(text.size())), 3);
    } catch (const ApiError &) {
        refused = true;
    }
    QVERIFY(refused);
    // The throw happened after this body was parsed, so its member must still read the same.
    QCOMPARE(before.text("a"), std::string_view("before"));
}

QTEST_GUILESS_MAIN(TestServiceRequestBody)
#include "tst_servicerequestbody.moc"
