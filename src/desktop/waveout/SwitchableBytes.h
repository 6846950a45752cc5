// The bytes a QAudioSink pulls while it plays: read in place, and switchable to other bytes at
// the same position without the sink noticing.
#pragma once

#include <QIODevice>
#include <cstdint>
#include <mutex>

class SwitchableBytes final : public QIODevice {
  Q_OBJECT

 public:
  // Opens at once for reading from byte from; the bytes must stay valid and unchanged until a
  // Switch away from them, or until this is closed.
  SwitchableBytes(const uint8_t* data, uint64_t size, uint64_t from, QObject* parent);

  // Reads go on at the same position in data. Once this returns no read touches the old
  // bytes. A sink that had run dry is told that there is more to read.
  void Switch(const uint8_t* data, uint64_t size);
  // The same for bytes that hold the sound of size bytes from byte from on, ready of them so
  // far: reads wait at from + ready until Extend. False, switching nothing, when the position
  // lies outside them.
  bool SwitchToPart(const uint8_t* data, uint64_t from, uint64_t ready, uint64_t size);
  // ready bytes of the part are there now; a sink that had run dry is told.
  void Extend(uint64_t ready);
  // Bytes handed to the sink so far.
  uint64_t Position() const;

  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override;
  void close() override;

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char* data, qint64 size) override;

 private:
  // A sink may pull on a thread of its own: the bytes and the position change together.
  mutable std::mutex m_mutex;
  // The bytes from m_from on; reads stop at m_readyEnd.
  const uint8_t* m_data;
  uint64_t m_from = 0;
  uint64_t m_readyEnd;
  uint64_t m_size;
  uint64_t m_position = 0;
};
