// The bytes the sink pulls, without a sink: reads go on at the same position after a switch,
// a switch to bytes that end before it leaves nothing to read, and a closed source reads none.
// A part of a sound is switched to only where it holds the position, and is read as far as it
// is ready.
#include <QSignalSpy>
#include <QtTest>
#include <vector>

#include "waveout/SwitchableBytes.h"

namespace {

QByteArray Read(QIODevice& device, qint64 count) {
  QByteArray bytes(static_cast<qsizetype>(count), '\0');
  const qint64 got = device.read(bytes.data(), count);
  bytes.resize(static_cast<qsizetype>(std::max<qint64>(got, 0)));
  return bytes;
}

}  // namespace

class SwitchableBytesTest : public QObject {
  Q_OBJECT

 private slots:
  void readsGoOnAtThePositionInTheNewBytes() {
    const std::vector<uint8_t> first = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<uint8_t> second = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    SwitchableBytes bytes(first.data(), first.size(), 0, nullptr);
    QSignalSpy moreToRead(&bytes, &QIODevice::readyRead);
    QCOMPARE(Read(bytes, 3), QByteArray("\x01\x02\x03", 3));
    QCOMPARE(bytes.bytesAvailable(), 5);
    bytes.Switch(second.data(), second.size());
    QCOMPARE(moreToRead.count(), 1);
    QCOMPARE(bytes.Position(), uint64_t{3});
    QCOMPARE(bytes.bytesAvailable(), 7);
    QCOMPARE(Read(bytes, 4), QByteArray("\x0e\x0f\x10\x11", 4));
    QCOMPARE(Read(bytes, 100), QByteArray("\x12\x13\x14", 3));
    QVERIFY(bytes.atEnd());
    QCOMPARE(Read(bytes, 4), QByteArray());
  }

  // The sink then runs dry and ends the sound, as at the end of the wave.
  void bytesThatEndBeforeThePositionLeaveNothingToRead() {
    const std::vector<uint8_t> first(100, 7);
    const std::vector<uint8_t> shorter(40, 9);
    SwitchableBytes bytes(first.data(), first.size(), 0, nullptr);
    QCOMPARE(Read(bytes, 60).size(), 60);
    QSignalSpy moreToRead(&bytes, &QIODevice::readyRead);
    bytes.Switch(shorter.data(), shorter.size());
    QCOMPARE(moreToRead.count(), 0);
    QCOMPARE(bytes.bytesAvailable(), 0);
    QVERIFY(bytes.atEnd());
    QCOMPARE(Read(bytes, 10), QByteArray());
  }

  // A sink that had read everything hears that there is more when longer bytes come.
  void aSourceReadToItsEndGoesOnWithLongerBytes() {
    const std::vector<uint8_t> first(16, 1);
    const std::vector<uint8_t> longer(24, 2);
    SwitchableBytes bytes(first.data(), first.size(), 0, nullptr);
    QCOMPARE(Read(bytes, 64).size(), 16);
    QVERIFY(bytes.atEnd());
    QSignalSpy moreToRead(&bytes, &QIODevice::readyRead);
    bytes.Switch(longer.data(), longer.size());
    QCOMPARE(moreToRead.count(), 1);
    QVERIFY(!bytes.atEnd());
    QCOMPARE(Read(bytes, 64), QByteArray(8, '\x02'));
  }

  void aPartIsTakenOnlyWhereItHoldsThePosition_data() {
    QTest::addColumn<uint64_t>("from");
    QTest::addColumn<uint64_t>("ready");
    QTest::addColumn<bool>("taken");
    QTest::newRow("from the position") << uint64_t{6} << uint64_t{4} << true;
    QTest::newRow("from before it") << uint64_t{2} << uint64_t{8} << true;
    QTest::newRow("ready up to it") << uint64_t{2} << uint64_t{4} << false;
    QTest::newRow("from after it") << uint64_t{7} << uint64_t{4} << false;
  }

  void aPartIsTakenOnlyWhereItHoldsThePosition() {
    QFETCH(uint64_t, from);
    QFETCH(uint64_t, ready);
    QFETCH(bool, taken);
    const std::vector<uint8_t> whole(20, 1);
    std::vector<uint8_t> part(20 - from);
    for (size_t i = 0; i < part.size(); ++i) part[i] = static_cast<uint8_t>(from + i);
    SwitchableBytes bytes(whole.data(), whole.size(), 0, nullptr);
    QCOMPARE(Read(bytes, 6).size(), 6);
    QCOMPARE(bytes.SwitchToPart(part.data(), from, ready, 20), taken);
    const QByteArray next = Read(bytes, 1);
    QCOMPARE(next, QByteArray(1, static_cast<char>(taken ? 6 : 1)));
  }

  // Reads stop where the part is ready, and go on as more of it is.
  void aPartIsReadAsFarAsItIsReady() {
    const std::vector<uint8_t> whole(8, 1);
    const std::vector<uint8_t> part = {4, 5, 6, 7, 8, 9, 10, 11};
    SwitchableBytes bytes(whole.data(), whole.size(), 0, nullptr);
    QCOMPARE(Read(bytes, 5).size(), 5);
    QVERIFY(bytes.SwitchToPart(part.data(), 4, 3, 12));
    QCOMPARE(bytes.bytesAvailable(), 2);
    QCOMPARE(Read(bytes, 8), QByteArray("\x05\x06", 2));
    QCOMPARE(Read(bytes, 8), QByteArray());
    QSignalSpy moreToRead(&bytes, &QIODevice::readyRead);
    bytes.Extend(8);
    QCOMPARE(moreToRead.count(), 1);
    QCOMPARE(Read(bytes, 8), QByteArray("\x07\x08\x09\x0a\x0b", 5));
    QVERIFY(bytes.atEnd());
  }

  void aClosedSourceForgetsItsBytes() {
    const std::vector<uint8_t> first(16, 1);
    SwitchableBytes bytes(first.data(), first.size(), 0, nullptr);
    bytes.close();
    QCOMPARE(bytes.bytesAvailable(), 0);
    QCOMPARE(bytes.read(4), QByteArray());
  }
};

QTEST_GUILESS_MAIN(SwitchableBytesTest)
#include "SwitchableBytesTest.moc"
