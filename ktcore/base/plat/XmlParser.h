// A small XML document model over expat. Element and attribute names are
// kept as written and matched without regard to ASCII case. White space
// between elements is dropped unless the caller asks to keep it.
#ifndef PLAT_XMLPARSER_H
#define PLAT_XMLPARSER_H

#include <memory>
#include <vector>

#include "plat/Exception.h"
#include "plat/String.h"

namespace plat {

// Malformed document: "XML error <line>:<column> <text>", both counted from 1.
class XmlError : public Exception {
public:
  XmlError(int code, int line, int column, const char* text);
  ~XmlError() override;

  int code;  // expat's error code, or -1 for the facade's own checks
  int line;
  int column;
};

class XmlNode {
public:
  // The numbers are part of the interface (the markup parser reports them).
  enum Kind { Element = 0, Attribute = 1, Text = 2, Other = 3 };

  XmlNode(Kind kind, const char* name, const char* value, int line);
  ~XmlNode();
  XmlNode(const XmlNode&) = delete;
  XmlNode& operator=(const XmlNode&) = delete;

  Kind getKind() const { return kind; }
  // Element or attribute name; null for text and other content.
  const char* getName() const { return name.c_str(); }
  // Attribute value, text, or the content of a comment or CDATA section.
  const char* getValue() const { return value.c_str(); }
  int getLine() const { return line; }
  bool is(const char* elementName) const;

  // Attributes, in document order.
  size_t attrCount() const { return attrs.size(); }
  const XmlNode& attrAt(size_t i) const { return *attrs[i]; }
  // Value of the attribute, or null when absent.
  const char* attr(const char* attrName) const;

  // All child nodes (elements, texts, other content), in document order.
  size_t childCount() const { return children.size(); }
  const XmlNode& childAt(size_t i) const { return *children[i]; }
  // The index-th child element (of the given name), or null.
  const XmlNode* element(size_t index) const;
  const XmlNode* element(const char* elementName, size_t index = 0) const;
  size_t countElements(const char* elementName) const;
  // The element's text children joined.
  String text() const;

private:
  friend class XmlBuilder;

  Kind kind;
  String name;
  String value;
  int line;
  std::vector<std::unique_ptr<XmlNode>> attrs;
  std::vector<std::unique_ptr<XmlNode>> children;
};

class XmlDocument {
public:
  static constexpr int kMaxDepth = 256;

  // Parses UTF-8 text. The top element must be named topName (any name when
  // null). Comments, CDATA sections and processing instructions inside the
  // top element are kept as Other nodes. Throws XmlError.
  static std::unique_ptr<XmlNode> parse(const char* text, const char* topName,
                                        bool keepWhiteSpace = false);
};

}  // namespace plat

#endif
