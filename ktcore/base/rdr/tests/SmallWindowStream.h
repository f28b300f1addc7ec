// A stream whose window holds only a few bytes; each overrun delivers the
// window to `delivered`, as a buffered stream does.
#ifndef RDR_TESTS_SMALLWINDOWSTREAM_H
#define RDR_TESTS_SMALLWINDOWSTREAM_H

#include <string>

#include "rdr/OutStream.h"

class SmallWindowStream : public rdr::OutStream {
public:
  explicit SmallWindowStream(int window) : window(window), buf(new unsigned char[window]) {
    reset();
  }
  ~SmallWindowStream() override { delete[] buf; }

  int length() override { return int(delivered.size()) + int(ptr - buf); }
  int space() override { return int(end - ptr); }
  void flush() override {
    delivered.append(reinterpret_cast<char*>(buf), size_t(ptr - buf));
    reset();
  }
  std::string all() {
    flush();
    return delivered;
  }

  std::string delivered;
  int overruns = 0;

protected:
  int overrun(int itemSize, int nItems) override {
    ++overruns;
    flush();
    int fit = window / itemSize;
    return fit < nItems ? fit : nItems;
  }

private:
  void reset() {
    ptr = buf;
    end = buf + window;
  }

  int window;
  unsigned char* buf;
};

#endif
