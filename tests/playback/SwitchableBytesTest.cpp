// The bytes the sink pulls, without a sink: reads go on at the same position after a switch,
// a switch to bytes that end before it leaves nothing to read, and a closed source reads none.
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
