/*
 * Writes a configuration as an XML document and rebuilds parameters from one. On the way out,
 * Writer collects the accepted parameters, sorts them by name and writes an element for each,
 * named after its type, with stored values as child elements. On the way in, the XML parser builds
 * a tree, and readParam checks an element, creates the parameter its name calls for, adds it to
 * the configuration and then sets its values by priority. The two directions must agree on
 * attribute and element names, so a change to writeParam usually needs its match in readParam or
 * createParam.
 */
#include "plat/XmlConfig.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "loc/Localize.h"
#include "plat/BinaryParameter.h"
#include "plat/BoolParameter.h"
#include "plat/ConfigParameter.h"
#include "plat/Configuration.h"
#include "plat/DString.h"
#include "plat/EnumParameter.h"
#include "plat/Exception.h"
#include "plat/IntParameter.h"
#include "plat/LogSrc.h"
#include "plat/ParamIterator.h"
#include "plat/S64Parameter.h"
#include "plat/StringParameter.h"
#include "plat/XmlParser.h"
#include "plat/utf8.h"
#include "rdr/MemOutStream.h"

namespace plat {

namespace {

LogSrc vlog("XmlConfig");

const int kInitialSize = 256;
const char kIncompatible[] = "Incompatible XML config";

struct Entity {
  char c;
  const char* text;
};
const Entity kEntities[] = {
    {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&apos;"},
};

// Null means the character has no named entity; writeEscaped then tests whether it needs a numeric
// reference.
const char* entityFor(char c) {
  for (const Entity& e : kEntities) {
    if (e.c == c) return e.text;
  }
  return nullptr;
}

// A reader normalises a raw tab, line feed or carriage return in an attribute
// to a space, so every control character is written as a reference.
bool needsReference(char c) { return (unsigned char)c < 0x20; }

int decimal(const char* text) { return int(std::strtol(text, nullptr, 10)); }

int decimalOr(const char* text, int def) { return text ? decimal(text) : def; }

// Copies freed with the parameter (it owns its strings).
char* copy(const char* s) { return s ? strDup(s) : nullptr; }

// Builds the null-terminated name array for an enumeration. A missing data attribute becomes an
// empty string, because a null entry would end the list early. With two opt elements the array has
// three slots, the last one null.
const char** copyNames(const XmlNode& element) {
  size_t n = element.countElements("opt");
  const char** names = new const char*[n + 1];
  for (size_t i = 0; i < n; ++i) {
    const char* data = element.element("opt", i)->attr("data");
    names[i] = copy(data ? data : "");
  }
  names[n] = nullptr;
  return names;
}

// Creates a parameter from copied strings, since the XML tree that holds the originals is freed
// when reading ends. A description key takes precedence: with a key, the plain description is not
// copied at all. The defaults passed here are placeholders, and readParam sets the document's
// values afterwards.
ConfigParameter* createParam(Configuration& conf, const char* type, const char* name,
                             const char* desc, const char* key, bool advanced,
                             const XmlNode& element) {
  char* n = copy(name);
  char* d = key ? nullptr : copy(desc);
  char* k = copy(key);
// Chooses the constructor taking a LocDesc when there is a key and the one taking plain text
// otherwise. The casts give both branches of the conditional a common type.
#define KT_XML_PARAM(Type, ...)                                                             \
  (k ? static_cast<ConfigParameter*>(new Type(n, LocDesc(k), __VA_ARGS__, advanced, &conf)) \
     : static_cast<ConfigParameter*>(new Type(n, d, __VA_ARGS__, advanced, &conf)))
  ConfigParameter* p = nullptr;
  if (strcasecmp(type, "string") == 0) {
    p = KT_XML_PARAM(StringParameter, "");
  } else if (strcasecmp(type, "bool") == 0) {
    p = KT_XML_PARAM(BoolParameter, false);
  } else if (strcasecmp(type, "int") == 0) {
    // A missing bound leaves that side of the range at the limit of int. The macro does not fit
    // this type, whose bounds come after the configuration argument.
    int min = decimalOr(element.attr("min"), INT_MIN);
    int max = decimalOr(element.attr("max"), INT_MAX);
    p = k ? new IntParameter(n, LocDesc(k), 0, advanced, &conf, min, max)
          : new IntParameter(n, d, 0, advanced, &conf, min, max);
  } else if (strcasecmp(type, "enum") == 0) {
    const char** names = copyNames(element);
    p = KT_XML_PARAM(EnumParameter, "", names);
  } else if (strcasecmp(type, "binary") == 0) {
    p = KT_XML_PARAM(BinaryParameter, 0, nullptr);
  } else if (strcasecmp(type, "s64") == 0) {
    p = KT_XML_PARAM(S64Parameter, int64_t(0));
  }
#undef KT_XML_PARAM
  // The type name matched nothing, so no parameter took the copies and they are freed here before
  // the throw.
  if (!p) {
    delete[] n;
    delete[] d;
    delete[] k;
    throw Exception(kIncompatible);
  }
  // From here on the parameter is responsible for the copied strings, and for the name array of an
  // enumeration.
  p->setOwnsStrings(true);
  return p;
}

}  // namespace

XmlConfig::Writer::Writer(rdr::OutStream* o, bool keys) : out(o), useDescKeys(keys) {
  out.writeText("<?xml version=\"1.0\"?>\n<config>\n");
}

// The closing tag is written on destruction, so the stream must outlive the Writer. Destructors
// are noexcept by default, and an exception leaving this one would end the program; a failed write
// is therefore logged.
XmlConfig::Writer::~Writer() {
  try {
    out.writeText("</config>\n");
  } catch (const Exception& e) {
    vlog.error("Writing the end of the XML configuration: %s", e.str());
  }
}

// Writes unchanged stretches in one piece and breaks off only at a character that needs replacing.
// For a<b it writes "a", then "&lt;", and the last call writes "b"; a tab becomes "&#9;". The text
// is made valid UTF-8 first, because the parser rejects malformed input. Null is written as an
// empty string.
void XmlConfig::Writer::writeEscaped(const char* text) {
  String valid = makeValidUtf8(text ? text : "", nullptr, -1);
  const char* run = valid.c_str();
  for (const char* p = run; *p; ++p) {
    const char* entity = entityFor(*p);
    if (!entity && !needsReference(*p)) continue;
    out.writeText(run, int(p - run));
    if (entity)
      out.writeText(entity);
    else
      out.printf("&#%d;", int(*p));
    // The next stretch starts after the replaced character, otherwise that character would also be
    // written raw.
    run = p + 1;
  }
  out.writeText(run);
}

void XmlConfig::Writer::writeParams(const Configuration& conf, bool includeInternal,
                                    Filter* filter) {
  std::vector<const ConfigParameter*> params;
  for (ParamIterator i(&conf, true); i.param(); i.next()) {
    const ConfigParameter* p = i.param();
    if (!includeInternal && p->getName()[0] == '_') continue;
    if (filter && !filter->accept(p->getName(), p->getTypeName(), p->isAdvanced())) continue;
    params.push_back(p);
  }
  // Sorting ignores case, and names that differ only in case keep the order in which the iterator
  // gave them.
  std::stable_sort(params.begin(), params.end(),
                   [](const ConfigParameter* a, const ConfigParameter* b) {
                     return strcasecmp(a->getName(), b->getName()) < 0;
                   });
  for (const ConfigParameter* p : params) writeParam(*p);
}

void XmlConfig::Writer::writeParam(const ConfigParameter& p) {
  const char* type = p.getTypeName();
  bool keyed = useDescKeys && p.getLocDesc();
  // The type name doubles as the element name, from which createParam later picks the class.
  // Padding it to six characters only lines up the attributes.
  out.printf("<%-6s name=\"", type);
  writeEscaped(p.getName());
  out.printf("\"\n        %s=\"", keyed ? "locDesc" : "description");
  writeEscaped(keyed ? p.getLocDesc() : p.getDescription());
  out.printf("\"\n        advanced=\"%s\"", p.isAdvanced() ? "true" : "false");
  if (!p.getFlags().empty()) {
    DString flags;
    for (const String& f : p.getFlags()) {
      // Empty flags are skipped, so the joined list has no empty items: "a", "" and "b" give
      // "a,b".
      if (f.empty()) continue;
      if (!flags.empty()) flags.append(",");
      flags.append(f.c_str());
    }
    // Escaped like every other attribute, so that the document always reads back.
    out.writeText("\n        flags=\"");
    writeEscaped(flags.c_str());
    out.writeText("\"");
  }
  if (const IntParameter* ip = dynamic_cast<const IntParameter*>(&p))
    out.printf("\n        min=\"%i\"\n        max=\"%i\"", ip->getMin(), ip->getMax());
  out.writeText(">\n");
  // Every stored priority is written, not just the value in force. The default at priority 0
  // cannot be unset, so at least one value element appears, which readParam insists on.
  for (const auto& v : p.getValues()) {
    out.writeText("    <value data=\"");
    writeEscaped(v.second.c_str());
    out.printf("\" priority=\"%i\"/>\n", v.first);
  }
  if (const EnumParameter* ep = dynamic_cast<const EnumParameter*>(&p)) {
    for (const char* const* n = ep->getNames(); *n; ++n) {
      out.writeText("    <opt data=\"");
      writeEscaped(*n);
      out.writeText("\"/>\n");
    }
  }
  out.printf("</%s>\n", type);
}

String XmlConfig::write(const Configuration& conf, bool includeInternal, bool useDescKeys,
                        Filter* filter) {
  rdr::MemOutStream mem(kInitialSize, 0);
  {
    // The inner block ends the Writer's life, so the closing tag is in the memory stream before
    // the text is taken from it.
    Writer writer(&mem, useDescKeys);
    writer.writeParams(conf, includeInternal, filter);
  }
  DString text;
  text.takeStream(mem);
  return text.takeString();
}

void XmlConfig::read(Configuration& conf, const char* text, Filter* filter) {
  // The old parameters are cleared before parsing, so an error thrown later does not bring them
  // back.
  conf.clear();
  std::unique_ptr<XmlNode> top = XmlDocument::parse(text ? text : "", "config");
  for (size_t i = 0; const XmlNode* element = top->element(i); ++i)
    readParam(conf, *element, filter);
}

// Checks the element before asking the filter, so a malformed element throws even when the filter
// would have turned it down. A filtered element creates nothing.
void XmlConfig::readParam(Configuration& conf, const XmlNode& element, Filter* filter) {
  const char* type = element.getName();
  const char* name = element.attr("name");
  const char* desc = element.attr("description");
  const char* key = element.attr("locDesc");
  const char* adv = element.attr("advanced");
  size_t valueCount = element.countElements("value");
  if (key) loc::translate(key, __FILE__, __LINE__, false);
  bool advanced = adv && strcasecmp(adv, "true") == 0;
  if (!name || (!desc && !key) || valueCount == 0) throw Exception(kIncompatible);
  // An enumeration needs a name for every value it can hold.
  if (strcasecmp(type, "enum") == 0 && element.countElements("opt") == 0)
    throw Exception(kIncompatible);
  if (filter && !filter->accept(name, type, advanced)) return;

  ConfigParameter* p = createParam(conf, type, name, desc, key, advanced, element);
  p->addFlags(element.attr("flags"));
  // The parameter joins the configuration before its values are read. If a later value element
  // lacks data or priority, the throw leaves it there with the values set so far.
  conf.addParam(p);
  for (size_t i = 0; i < valueCount; ++i) {
    const XmlNode* value = element.element("value", i);
    const char* data = value->attr("data");
    const char* priority = value->attr("priority");
    if (!data || !priority) throw Exception(kIncompatible);
    p->setParam(data, decimal(priority));
  }
}

}  // namespace plat
