// The XML description of a configuration: every parameter with its type,
// description, flags, range, stored values by priority and allowed names;
// and the reader that recreates the parameters from such a document.
#ifndef PLAT_XMLCONFIG_H
#define PLAT_XMLCONFIG_H

#include "plat/String.h"
#include "rdr/TextWriter.h"

namespace rdr {
class OutStream;
}

namespace plat {

class ConfigParameter;
class Configuration;
class XmlNode;

class XmlConfig {
public:
  // Decides which parameters are written and which are created.
  class Filter {
  public:
    virtual bool accept(const char* name, const char* typeName, bool advanced) = 0;
    virtual ~Filter() {}
  };

  class Writer {
  public:
    // Writes the opening lines.
    Writer(rdr::OutStream* out, bool useDescKeys);
    // Writes the closing line.
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // conf and its children; names beginning with '_' only with includeInternal.
    void writeParams(const Configuration& conf, bool includeInternal, Filter* filter);

  private:
    void writeParam(const ConfigParameter& param);
    void writeEscaped(const char* text);

    rdr::TextWriter out;
    bool useDescKeys;
  };

  static String write(const Configuration& conf, bool includeInternal, bool useDescKeys,
                      Filter* filter);
  // Replaces conf's parameters by those the document describes. Throws
  // plat::Exception "XML error %i:%i %s" or "Incompatible XML config".
  static void read(Configuration& conf, const char* text, Filter* filter);

private:
  static void readParam(Configuration& conf, const XmlNode& element, Filter* filter);
};

}  // namespace plat

#endif
