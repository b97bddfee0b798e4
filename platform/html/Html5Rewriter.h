// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/html/ForeignContent.h"
#include "platform/html/FramesetGate.h"
#include "platform/html/ScriptStates.h"

namespace mervosk::html {

/// Rewrites a page's text, piece by piece, so that libxml2's HTML 4 parser reads what an HTML5 parser
/// reads, without changing what is a tag:
/// - every character reference HTML5 knows is decoded as HTML5 decodes it (in text and in attribute
///   values, the names without ';' included, with their rule in attributes), and written as libxml2 reads
///   it; a '&' that starts none is written as "&amp;";
/// - the content of textarea and title (with references) and of xmp and plaintext (without) becomes
///   plain text, up to the end tag HTML5 ends it at;
/// - the content of script, style, iframe, noembed and noframes, of template and of comments, doctypes and
///   other markup declarations is left out, as nothing of it is a link or shown text; a script ends where
///   HTML5 ends it, past "<!--<script>…</script>…-->" runs;
/// - a '/' between attributes and a form feed are blanks, as they are to HTML5;
/// - an element of SVG or MathML is written with a prefix ("svg:a"), and their CDATA sections are text;
/// - a <frameset> drops what HTML5 drops for it: a body that holds nothing keeping it, and all but frames
///   after it (such a body is held back until it is known to stay).
/// What it holds back is a few bytes (a tag name, a reference, a possible end tag), and a body that a frameset
/// may still drop, up to `constructLimit` bytes. The output does not depend on how the text was split.
class Html5Rewriter {
public:
    /// `constructLimit`: the bytes a left-out comment, script or raw text may run without ending, and a tag
    /// name; past it rewrite() throws HtmlScanError (ConstructTooLong).
    explicit Html5Rewriter(std::size_t constructLimit);

    /// Appends the rewritten form of the next piece of UTF-8 text to `out`.
    void rewrite(std::string_view text, std::string& out);
    /// The text has ended: appends what was held back, as the end of the page leaves it.
    void finish(std::string& out);

private:
    enum class Content { Normal, Rcdata, RawText, Dropped, Script, Plain };
    enum class State {
        Data,
        TagOpen,       // after '<'
        EndTagOpen,    // after "</"
        MarkupOpen,    // after "<!" or "<!-"
        TagName,       // a tag's name
        InTag,         // after the name, up to '>'
        Comment,       // after "<!--"
        Bogus,         // a markup declaration or "<?", up to '>'
        CdataOpen,     // "<![" in foreign content: maybe a CDATA section
        Cdata,         // a CDATA section's text, up to "]]>"
        EndCandidate,  // '<' in raw or escaped content: maybe its end tag
        Reference,     // after '&'
    };

    void step(char c, std::string& out);
    void content(char c, std::string& out);
    void tagNameEnded(std::string& out);
    void tagEnded(bool selfClosing);
    void inTag(char c, std::string& out);
    void startAttributeReference();
    void comment(char c);
    void endCandidate(char c, std::string& out);
    void referenceEnded(char next, bool atEnd, std::string& out);
    void endTagFound(char c, std::string& out);
    void cdata(char c, std::string& out);
    void emit(std::string_view text, std::string& out);
    void emitText(std::string_view text, std::string& out, bool ordinary = true);
    void emitDecoded(std::string_view utf8, std::string& out, bool text = false, bool ordinary = true);
    void apply(FramesetGate::Change change, std::string& out);
    void countDropped();

    std::size_t m_limit;
    State m_state = State::Data;
    Content m_content = Content::Normal;
    std::string m_endName;  // the element whose end tag ends raw or escaped content
    std::string m_held;     // text held back, as written
    std::string m_name;     // the tag's name, lower case
    bool m_endTag = false;
    bool m_dropTag = false;  // the tag is inside a template or a frameset
    bool m_htmlTag = true;   // the tag is HTML's, not SVG's or MathML's
    int m_templateDepth = 0;
    ScriptStates m_script;
    ForeignContent m_foreign;
    FramesetGate m_frameset;
    std::string m_body;  // held back while a frameset may drop it
    // Inside a tag.
    char m_quote = 0;
    bool m_afterEquals = false;
    bool m_unquotedValue = false;
    bool m_slash = false;  // a '/' outside a value, written once the next character tells what it is
    // A reference.
    bool m_referenceInAttribute = false;
    bool m_numericDigits = false;
    std::uint64_t m_numericValue = 0;
    // A comment's last characters, to find its end.
    std::string m_commentTail;
    std::size_t m_commentLength = 0;
    std::uint64_t m_dropped = 0;  // bytes of the construct left out so far
};

}  // namespace mervosk::html
