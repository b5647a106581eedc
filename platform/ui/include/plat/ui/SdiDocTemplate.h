#pragma once
// The document template of a single-document program: it makes the one
// document with its main frame and first view, and File New resets that
// same document instead of making another.

#include "plat/ui/DocTemplate.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace plat::ui {

class Document;
class SdiFrame;
class View;

class SdiDocTemplate : public DocTemplateBase {
public:
    using DocumentFactory = std::function<std::unique_ptr<Document>()>;
    // Makes the frame of the document; the frame's window is made then too.
    using FrameFactory = std::function<std::unique_ptr<SdiFrame>(Document& document)>;
    // Makes a view inside parent, the frame's place.
    using ViewFactory = std::function<View*(QWidget* parent)>;

    SdiDocTemplate(int resourceId, const QString& docString, DocumentFactory document, FrameFactory frame,
                   ViewFactory view);
    // The frame goes with its views, then the document.
    ~SdiDocTemplate();

    Document* document() const { return m_document.get(); }
    SdiFrame* frame() const { return m_frame.get(); }

    // File New. The first time the document, its frame and the first view
    // (active, the document's) are made. Then, once the user lets a modified
    // document go, the document resets itself through its own new-document
    // hook and takes the default title ("Untitled" without a document
    // name), and its views get their initial update. Null when the user
    // keeps the old one or the document refuses (what this call made goes
    // again).
    Document* newDocument();
    // File Open and a file given at start-up: once the user lets a modified
    // document go, the one document reads path (made first as by File New
    // when there is none yet), takes its name and updates its views. Null
    // when the user keeps the old one or the document cannot read the file
    // (the document then tells why, through its prompts).
    Document* openDocumentFile(const QString& path);

private:
    DocumentFactory m_makeDocument;
    FrameFactory m_makeFrame;
    ViewFactory m_makeView;
    std::unique_ptr<Document> m_document;
    std::unique_ptr<SdiFrame> m_frame;
};

}  // namespace plat::ui
