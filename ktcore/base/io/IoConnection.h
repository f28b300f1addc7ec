// What a transport provides to the message layers: a connection with its
// two streams, the handler it reports events to, and the acceptor that
// takes new connections.
#ifndef IO_IOCONNECTION_H
#define IO_IOCONNECTION_H

namespace rdr {
class InStream;
class OutStream;
}  // namespace rdr

namespace io {

class IoHandler {
public:
  virtual void processInput() = 0;
  virtual void otherEvent() {}
  virtual void closed() = 0;
  virtual ~IoHandler();
};

class IoConnection {
public:
  IoConnection() : in(nullptr), out(nullptr) {}
  IoConnection(const IoConnection&) = delete;
  IoConnection& operator=(const IoConnection&) = delete;

  // Reports input and closure to handler from now on (none when null).
  virtual void setHandler(IoHandler* handler, bool flag) = 0;
  // Closes the connection and disposes of this object.
  virtual void close(bool a, bool b) = 0;

  rdr::InStream* in;
  rdr::OutStream* out;

protected:
  virtual ~IoConnection();
};

class IoAcceptor {
public:
  virtual void accept(IoConnection* connection) = 0;
  virtual ~IoAcceptor();
};

}  // namespace io

#endif
