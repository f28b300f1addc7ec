/*
 * Turns XML text into a tree of nodes by way of expat. XmlDocument::parse registers C callbacks
 * that pass through guarded to an XmlBuilder, which keeps a stack of open elements and hangs each
 * new node under the innermost one. Text is gathered in pending and becomes a node when an element
 * starts or ends, or when other content interrupts it. Errors are recorded in the builder and stop
 * expat, and parse throws them once XML_Parse has returned. The finished tree passes to the
 * caller, who searches it with the XmlNode lookups.
 */
#include "plat/XmlParser.h"

#include <expat.h>
#include <strings.h>

#include <climits>
#include <cstring>
#include <new>

#include "plat/DString.h"

namespace plat {

XmlError::XmlError(int code, int line, int column, const char* text)
    : Exception(0, "XML error %i:%i %s", line, column, text),
      code(code),
      line(line),
      column(column) {}

XmlError::~XmlError() {}

XmlNode::XmlNode(Kind kind, const char* name, const char* value, int line)
    : kind(kind), name(name), value(value), line(line) {}

XmlNode::~XmlNode() {}

// Text, attribute and other nodes never match, nor does a null name.
bool XmlNode::is(const char* elementName) const {
  return kind == Element && name.buf && elementName && strcasecmp(name.buf, elementName) == 0;
}

const char* XmlNode::attr(const char* attrName) const {
  for (const auto& a : attrs)
    if (strcasecmp(a->name.c_str(), attrName) == 0) return a->value.c_str();
  return nullptr;
}

// The index is lowered only at elements, because && skips the decrement for other nodes. With
// children text, A, comment, B and index 1, A lowers it to 0 and B is returned.
const XmlNode* XmlNode::element(size_t index) const {
  for (const auto& c : children)
    if (c->kind == Element && index-- == 0) return c.get();
  return nullptr;
}

const XmlNode* XmlNode::element(const char* elementName, size_t index) const {
  for (const auto& c : children)
    if (c->is(elementName) && index-- == 0) return c.get();
  return nullptr;
}

size_t XmlNode::countElements(const char* elementName) const {
  size_t n = 0;
  for (const auto& c : children)
    if (c->is(elementName)) n++;
  return n;
}

// Direct text children only: CDATA content is kept in Other nodes, and text inside child elements
// belongs to those elements.
String XmlNode::text() const {
  DString out;
  out.append("");
  for (const auto& c : children)
    if (c->kind == Text) out.append(c->value.c_str());
  return out.takeString();
}

namespace {

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool allSpace(const char* s) {
  for (; *s; s++)
    if (!isXmlSpace(*s)) return false;
  return true;
}

}  // namespace

// Builds the tree from expat's callbacks. Nothing may be thrown through
// expat: a failure stops the parser and is thrown once it has returned.
class XmlBuilder {
public:
  XmlBuilder(XML_Parser p, bool keepSpace) : parser(p), keepWhiteSpace(keepSpace) {}

  void start(const char* name, const char** atts) {
    // The stack holds the elements still open, so with a limit of 256 the 257th level fails.
    if (stack.size() >= size_t(XmlDocument::kMaxDepth)) {
      fail("elements nested too deeply");
      return;
    }
    // Text gathered so far came before this element, so it must become a child of the parent first
    // to keep document order.
    flushText();
    std::unique_ptr<XmlNode> node(new XmlNode(XmlNode::Element, name, nullptr, currentLine()));
    for (const char** a = atts; a[0]; a += 2)
      node->attrs.emplace_back(new XmlNode(XmlNode::Attribute, a[0], a[1], node->line));
    // Taken before the move empties node. The tree owns the element, and the stack only points to
    // it.
    XmlNode* raw = node.get();
    if (stack.empty())
      root = std::move(node);
    else
      stack.back()->children.push_back(std::move(node));
    stack.push_back(raw);
  }

  void end() {
    // Must come before the pop, or the trailing text would go to the parent of the closing
    // element.
    flushText();
    stack.pop_back();
  }

  // Expat may deliver one stretch of text in several calls, so the pieces are joined and the line
  // of the first one is kept.
  void characters(const char* s, int len) {
    if (stack.empty()) return;
    if (!pending.get()) pendingLine = currentLine();
    pending.append(s, len);
  }

  void other(const char* content) {
    if (stack.empty()) return;  // outside the top element: not part of the document
    flushText();
    stack.back()->children.emplace_back(
        new XmlNode(XmlNode::Other, nullptr, content, currentLine()));
  }

  void startCdata() {
    // Expat reports CDATA content through the same text callback. Flushing here separates it from
    // the text before it: a<![CDATA[b]]>c gives Text "a", Other "b" and Text "c".
    flushText();
    inCdata = true;
  }

  void endCdata() {
    inCdata = false;
    // Taken out of pending before other is called, whose flush would otherwise add the same
    // content as a Text node.
    String content = pending.takeString();
    other(content.c_str() ? content.c_str() : "");
  }

  void fail(const char* text) {
    // The first failure wins; later ones do not overwrite its message or position.
    if (!error.isNull()) return;
    error = String(text);
    errorLine = currentLine();
    // Expat counts columns from 0, while XmlError counts from 1.
    errorColumn = int(XML_GetCurrentColumnNumber(parser)) + 1;
    XML_StopParser(parser, XML_FALSE);
  }

  void flushText() {
    if (inCdata || !pending.get()) return;
    String s = pending.takeString();
    // Drops a stretch made up entirely of white space; spaces around real text are kept.
    if (!keepWhiteSpace && allSpace(s.c_str())) return;
    if (stack.empty()) return;
    stack.back()->children.emplace_back(
        new XmlNode(XmlNode::Text, nullptr, s.c_str(), pendingLine));
  }

  int currentLine() const { return int(XML_GetCurrentLineNumber(parser)); }

  XML_Parser parser;
  bool keepWhiteSpace;
  bool inCdata = false;
  std::unique_ptr<XmlNode> root;
  // Open elements, innermost last; not owned.
  std::vector<XmlNode*> stack;
  DString pending;
  int pendingLine = 0;
  String error;
  int errorLine = 0;
  int errorColumn = 0;
};

namespace {

// Expat calls back from C: exceptions end here.
template <class F>
void guarded(void* data, F f) {
  XmlBuilder* b = static_cast<XmlBuilder*>(data);
  try {
    f(b);
  } catch (std::bad_alloc&) {
    b->fail("out of memory");
  } catch (...) {
    b->fail("internal error");
  }
}

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** atts) {
  guarded(data, [&](XmlBuilder* b) { b->start(name, atts); });
}

void XMLCALL onEnd(void* data, const XML_Char*) {
  guarded(data, [](XmlBuilder* b) { b->end(); });
}

void XMLCALL onText(void* data, const XML_Char* s, int len) {
  guarded(data, [&](XmlBuilder* b) { b->characters(s, len); });
}

void XMLCALL onComment(void* data, const XML_Char* s) {
  guarded(data, [&](XmlBuilder* b) { b->other(s); });
}

void XMLCALL onPi(void* data, const XML_Char* target, const XML_Char* content) {
  guarded(data, [&](XmlBuilder* b) {
    DString pi("%s %s", target, content ? content : "");
    b->other(pi.c_str());
  });
}

void XMLCALL onCdataStart(void* data) {
  guarded(data, [](XmlBuilder* b) { b->startCdata(); });
}

void XMLCALL onCdataEnd(void* data) {
  guarded(data, [](XmlBuilder* b) { b->endCdata(); });
}

// Frees the expat parser on every way out of parse, including its throws.
class ParserHolder {
public:
  // An encoding named here overrides the one in the document's XML declaration.
  ParserHolder() : p(XML_ParserCreate("UTF-8")) {
    if (!p) throw std::bad_alloc();
  }
  ~ParserHolder() { XML_ParserFree(p); }
  ParserHolder(const ParserHolder&) = delete;
  ParserHolder& operator=(const ParserHolder&) = delete;
  XML_Parser p;
};

}  // namespace

std::unique_ptr<XmlNode> XmlDocument::parse(const char* text, const char* topName,
                                            bool keepWhiteSpace) {
  if (!text) text = "";
  ParserHolder holder;
  XML_Parser p = holder.p;
  XmlBuilder builder(p, keepWhiteSpace);
  XML_SetUserData(p, &builder);
  XML_SetElementHandler(p, onStart, onEnd);
  XML_SetCharacterDataHandler(p, onText);
  XML_SetCommentHandler(p, onComment);
  XML_SetProcessingInstructionHandler(p, onPi);
  XML_SetCdataSectionHandler(p, onCdataStart, onCdataEnd);

  size_t len = strlen(text);
  // XML_Parse takes the length as an int, so a longer text is refused before the conversion.
  if (len > size_t(INT_MAX)) throw XmlError(-1, 1, 1, "document too large");
  if (XML_Parse(p, text, int(len), XML_TRUE) != XML_STATUS_OK) {
    // The builder's own error is checked first, because after XML_StopParser expat reports only
    // that parsing was aborted.
    if (!builder.error.isNull())
      throw XmlError(-1, builder.errorLine, builder.errorColumn, builder.error.c_str());
    XML_Error code = XML_GetErrorCode(p);
    throw XmlError(int(code), int(XML_GetCurrentLineNumber(p)),
                   int(XML_GetCurrentColumnNumber(p)) + 1, XML_ErrorString(code));
  }
  if (!builder.root) throw XmlError(-1, 1, 1, "no element found");
  if (topName && !builder.root->is(topName)) {
    DString what("top element is not <%s>", topName);
    // Nodes keep their line but no column, so column 1 is reported.
    throw XmlError(-1, builder.root->getLine(), 1, what.c_str());
  }
  return std::move(builder.root);
}

}  // namespace plat
