// Reading, switching and closing the sink's bytes.
#include "waveout/SwitchableBytes.h"

#include <algorithm>
#include <cstring>

// Serves a sound's bytes by absolute position, which a switch leaves alone, so reading goes on in
// the new buffer where it stopped in the old. One mutex guards buffer, bounds and position;
// readyRead is emitted after unlocking, since a directly connected slot may read again and need
// that mutex.
SwitchableBytes::SwitchableBytes(const uint8_t* data, uint64_t size, uint64_t from, QObject* parent)
    : QIODevice(parent), m_data(data), m_readyEnd(size), m_size(size), m_position(from) {
  // Unbuffered: bytes read ahead into QIODevice's own buffer would outlive a switch.
  open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void SwitchableBytes::Switch(const uint8_t* data, uint64_t size) {
  bool more = false;
  {
    std::lock_guard lock(m_mutex);
    m_data = data;
    m_from = 0;
    m_readyEnd = size;
    m_size = size;
    more = m_position < m_size;
  }
  if (more && isOpen()) emit readyRead();
}

bool SwitchableBytes::SwitchToPart(const uint8_t* data, uint64_t from, uint64_t ready,
                                   uint64_t size) {
  {
    std::lock_guard lock(m_mutex);
    // With from 1000 and ready 500, positions 1000 to 1499 pass; at 1500 there is no byte yet.
    if (m_position < from || m_position >= from + ready) return false;
    m_data = data;
    m_from = from;
    m_readyEnd = from + ready;
    m_size = size;
  }
  if (isOpen()) emit readyRead();
  return true;
}

void SwitchableBytes::Extend(uint64_t ready) {
  bool more = false;
  {
    std::lock_guard lock(m_mutex);
    // ready counts from the part's start, not from the last end. After close m_size is 0, so this
    // stays 0.
    m_readyEnd = std::min(m_size, m_from + ready);
    more = m_position < m_readyEnd;
  }
  if (more && isOpen()) emit readyRead();
}

uint64_t SwitchableBytes::Position() const {
  std::lock_guard lock(m_mutex);
  return m_position;
}

qint64 SwitchableBytes::bytesAvailable() const {
  std::lock_guard lock(m_mutex);
  // A switch to a shorter sound can leave the position past the end, where the unsigned
  // subtraction would wrap.
  const uint64_t left = m_position < m_readyEnd ? m_readyEnd - m_position : 0;
  return static_cast<qint64>(left) + QIODevice::bytesAvailable();
}

void SwitchableBytes::close() {
  {
    std::lock_guard lock(m_mutex);
    m_data = nullptr;
    m_from = 0;
    m_readyEnd = 0;
    m_size = 0;
  }
  QIODevice::close();
}

qint64 SwitchableBytes::readData(char* data, qint64 maxSize) {
  std::lock_guard lock(m_mutex);
  // This also keeps a closed device's null m_data from being read.
  if (m_position >= m_readyEnd || maxSize <= 0) return 0;
  const uint64_t count = std::min(m_readyEnd - m_position, static_cast<uint64_t>(maxSize));
  std::memcpy(data, m_data + (m_position - m_from), count);
  m_position += count;
  return static_cast<qint64>(count);
}

qint64 SwitchableBytes::writeData(const char*, qint64) { return -1; }
