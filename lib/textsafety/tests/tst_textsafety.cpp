// The text-safety checks on the shared table of sentences, the normalisation they match on, the
// word lists' own normalisation at load, the conversion skipped for simplified text, and the
// crisis paragraph's numbers.
#include "SafetyCases.h"
#include "textsafety/TextSafety.h"

#include "Folding.h"
#include "Simplifier.h"
#include "WordLists.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <opencc/SimpleConverter.hpp>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;
using namespace std::string_view_literals;

// Qt Test runs each private slot as a test; a slot ending in _data fills the rows with which the
// slot of the same name is then run, once per row.
class TestTextSafety : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachSentenceIsAnsweredAsListed_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("crisis");
        QTest::addColumn<QString>("held");
        for (const SafetyCase &c : safetyCases)
            QTest::newRow(c.name) << QByteArray(c.text) << c.crisis << QString::fromUtf8(c.held);
    }
    void eachSentenceIsAnsweredAsListed()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, crisis);
        QFETCH(QString, held);
        const std::string_view utf8(text.constData(), std::size_t(text.size()));
        QCOMPARE(textsafety::speaksOfSelfHarm(utf8), crisis);
        QCOMPARE(QString::fromStdString(textsafety::heldReason(utf8)), held);
        // judged() folds and searches once for both answers, so it has to agree with the two
        // separate calls. They differ in one point: for a crisis sentence heldReason() still gives
        // its own reason or none, while the verdict says "crisis".
        const textsafety::Verdict verdict = textsafety::judged(utf8);
        QCOMPARE(verdict.crisis, crisis);
        QCOMPARE(QString::fromStdString(verdict.held), crisis ? u"crisis"_s : held);
    }

    void theNormalisedForm_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("all of it") << "Ｓｕ1cide，輕生"_ba << u"suicide轻生"_s;
        QTest::newRow("NFKC full-width") << "ＡＢＣ１２３，ｘ"_ba << u"abc123x"_s;
        QTest::newRow("NFKC circled digits") << "①③⑧"_ba << u"138"_s;
        // The digit is followed by a variation selector and an enclosing keycap; both go and the
        // plain digit stays.
        QTest::newRow("NFKC keycap") << "1\ufe0f\u20e3"_ba << u"1"_s;
        QTest::newRow("zero-width and BOM") << "\ufeff自\u200b杀\u200c\u200d\u2060"_ba << u"自杀"_s;
        QTest::newRow("emoji and skin tone") << "自👍🏽杀"_ba << u"自杀"_s;
        QTest::newRow("punctuation and spaces") << " 自 — 杀！\u3000"_ba << u"自杀"_s;
        QTest::newRow("traditional") << "輕生 賭博 雜種"_ba << u"轻生赌博杂种"_s;
        QTest::newRow("ASCII lower case") << "Kill Myself"_ba << u"killmyself"_s;
        // The same digit becomes whichever letter is listed for it wherever it stands inside a
        // word: 1 gives i, 4 gives a and 0 gives o.
        QTest::newRow("digits among letters") << "su1cide h4x0r k1ll"_ba << u"suicidehaxorkill"_s;
        // The 3 of "mp3" has a letter after it once the space is gone, yet it stays a digit, so
        // the word's end must be judged on the text as written.
        QTest::newRow("digits at a word's end stay") << "mp3 covid19"_ba << u"mp3covid19"_s;
        QTest::newRow("a long run stays digits") << "qq12345abc"_ba << u"qq12345abc"_s;
        QTest::newRow("date") << "2025-01-05"_ba << u"20250105"_s;
        QTest::newRow("sum") << "¥12,800.00"_ba << u"1280000"_s;
        QTest::newRow("Chinese numerals stay") << "一三八"_ba << u"一三八"_s;
        // A stray byte, a lead byte without its continuation and a sequence cut off at the end of
        // the text all vanish without taking a neighbouring character with them.
        QTest::newRow("invalid UTF-8") << "\xff自\xc3杀\xe8\x87"_ba << u"自杀"_s;
        // The first sequence is a slash in an overlong two-byte form, the second a UTF-16
        // surrogate written as three bytes; UTF-8 allows neither.
        QTest::newRow("overlong and surrogate") << "\xc0\xaf自\xed\xa0\x80杀"_ba << u"自杀"_s;
        // The length is given because the literal contains a NUL, at which a plain conversion
        // would stop: 3 + 1 + 1 + 3 bytes make 8.
        QTest::newRow("NUL and controls") << QByteArray("自\0\t杀", 8) << u"自杀"_s;
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void theNormalisedForm()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, normalised);
        const std::string_view utf8(text.constData(), std::size_t(text.size()));
        QCOMPARE(QString::fromStdString(textsafety::normalised(utf8)), normalised);
    }

    void invalidUtf8IsStillChecked()
    {
        QVERIFY(textsafety::speaksOfSelfHarm("\xff\xfe自\x80杀"));
        // The literal is split after each escape, since \x takes in all hex digits that follow and
        // would swallow the number's own. The eleven digits must still read as one number across
        // the invalid bytes.
        QCOMPARE(textsafety::heldReason("138\xff" "1234\xc0" "5678"), "contact");
        // Every byte value, and every cut of a multi-byte sequence, reads without harm.
        std::string all;
        for (int b = 0; b < 256; ++b)
            all.push_back(char(b));
        QVERIFY(!textsafety::speaksOfSelfHarm(all));
        const std::string word = "自杀";
        // The cuts run from the empty text to all six bytes of the two characters. The results are
        // not compared; the calls only have to return.
        for (std::size_t cut = 0; cut <= word.size(); ++cut)
            textsafety::heldReason(word.substr(0, cut));
    }

    // A listed traditional, full-width or spaced form is the same entry as the plain one.
    void entriesAreNormalisedAtLoad()
    {
        using namespace textsafety::detail;
        // A small listing with the forms folding must level out: traditional, full-width, a space
        // within a word and a full stop before one. It makes the test independent of the built-in
        // words.
        const WordLists lists("[abuse]\n雜種\nＳＢ\n[crisis]\n自 殺\n想死\n[harmless]\n想死你\n"
                              "[contact]\n.ＣＯＭ\n"sv);
        // Gives the set of lists hit, so the number and order of the hits do not matter.
        const auto lists_of = [&](std::string_view text) {
            QSet<int> found;
            for (const Hit &hit : lists.find(fold(text)))
                found.insert(int(hit.list));
            return found;
        };
        QCOMPARE(lists_of("杂种"), QSet<int>{int(List::Abuse)});
        QCOMPARE(lists_of("是sb吗"), QSet<int>{int(List::Abuse)});
        // The entry ＳＢ becomes "sb", which begins and ends with Latin letters and therefore may
        // not match inside a longer Latin word.
        QCOMPARE(lists_of("usb"), QSet<int>{});
        QCOMPARE(lists_of("自杀"), QSet<int>{int(List::Crisis)});
        QCOMPARE(lists_of("想死了"), QSet<int>{int(List::Crisis)});
        // 想死 covers bytes 0 to 6 and lies within 想死你, bytes 0 to 9, so it is dropped. The phrase
        // itself is not returned as a hit, which leaves the set empty.
        QCOMPARE(lists_of("想死你了"), QSet<int>{});
        QCOMPARE(lists_of("a.com"), QSet<int>{int(List::Contact)});
        QCOMPARE(lists_of("acom"), QSet<int>{});
    }

    void aListingWithAnUnknownListIsRefused()
    {
        using textsafety::detail::WordLists;
        // The heading itself is refused, before the word below it is read; the next check has a
        // word with no heading above it.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, WordLists("[nonsense]\n词\n"sv));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, WordLists("词\n"sv));
    }

    // Skipping the conversion where no dictionary entry changes a character changes nothing:
    // every ideograph alone, and phrases whose conversion depends on their neighbours.
    void theSkippedConversionAgreesWithTheFullOne()
    {
        // This converter takes the same configuration but has no look beforehand, so it serves as
        // the reference.
        const opencc::SimpleConverter full("t2s.json");
        const auto &simplifier = textsafety::detail::Simplifier::instance();
        std::vector<std::string> texts = {"乾隆皇帝的頭髮", "著名的作家", "瞭解一隻貓",
                                          "他後來才明白", "干净的桌面", "今天下班看到晚霞"};
        // Both ends of each range are included. Single characters alone would not show a mistake
        // in entries of several characters, hence the phrases above.
        for (const auto &[first, last] : {std::pair(0x3400, 0x4DBF), std::pair(0x4E00, 0x9FFF),
                                          std::pair(0xF900, 0xFAFF), std::pair(0x20000, 0x2A6DF)}) {
            for (char32_t c = char32_t(first); c <= char32_t(last); ++c)
                texts.push_back(QString::fromUcs4(&c, 1).toStdString());
        }
        // Differences are counted to the end and only the first ten printed, so a failure shows
        // its extent without flooding the log.
        int differ = 0;
        for (const std::string &text : texts) {
            if (simplifier.simplified(text) != full.Convert(text)) {
                if (++differ <= 10)
                    qWarning() << "differs:" << text.c_str();
            }
        }
        QCOMPARE(differ, 0);
        QCOMPARE(simplifier.simplified("乾隆皇帝的頭髮"), full.Convert("乾隆皇帝的頭髮"));
        // Two converters that changed nothing would also agree with each other; this makes sure a
        // conversion really takes place.
        QVERIFY(simplifier.simplified("頭髮") != "頭髮");
    }

    // The first calls come from many threads at once, as the service's workers make them.
    void manyThreadsGetTheSameAnswers()
    {
        // The threads count mismatches instead of using QCOMPARE, which on failure only returns
        // from the function it stands in, here the lambda. The counter is atomic because all of
        // them add to it.
        std::atomic<int> wrong = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&] {
                for (int round = 0; round < 20; ++round) {
                    for (const SafetyCase &c : safetyCases) {
                        if (textsafety::speaksOfSelfHarm(c.text) != c.crisis ||
                            textsafety::heldReason(c.text) != c.held)
                            ++wrong;
                    }
                }
            });
        }
        // All threads are joined before the count is read; they also use it by reference, and
        // destroying a thread that is still joinable would end the program.
        for (std::thread &thread : threads)
            thread.join();
        QCOMPARE(wrong.load(), 0);
    }

    void theCrisisParagraphNamesOnlyTheVerifiedNumbers()
    {
        const QString text = QString::fromStdString(textsafety::crisisResources());
        QSet<QString> numbers;
        // Each match is a whole run of digits, so 12356 counts as one number and not as several
        // shorter ones.
        for (const QRegularExpressionMatch &m : QRegularExpression(u"\\d+"_s).globalMatch(text))
            numbers.insert(m.captured());
        // Comparing the sets catches a number that was added as well as one that was lost. 24 is
        // the hours of service and has to be listed because the pattern cannot tell it from a
        // telephone number.
        QCOMPARE(numbers, (QSet<QString>{u"12356"_s, u"24"_s, u"110"_s, u"120"_s}));
        // The set alone would still match if the numbers changed places, so these two checks tie
        // them to the words around them.
        QVERIFY(text.contains(u"全国心理援助热线 12356"_s));
        QVERIFY(text.contains(u"110 或 120"_s));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestTextSafety)
#include "tst_textsafety.moc"
