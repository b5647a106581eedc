#pragma once
// A document template: how one kind of document is made (its document,
// frame and view classes, given as factories) and what its document string
// says (names and file type). It owns the documents it made.
//
// The document string has the class library's form, fields separated by
// '\n': window title, document name, file-new name, filter name, filter
// extension, file type id, file type name, and any further fields.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QMdiArea;

namespace plat::ui {

class Document;
class MdiChildFrame;
class View;

// What every document template holds: its resource id and the fields of
// its document string. Making one installs the message-box prompts its
// documents ask the user through.
class DocTemplateBase {
public:
    enum DocStringIndex { WindowTitle, DocName, FileNewName, FilterName, FilterExt, RegFileTypeId, RegFileTypeName };

    DocTemplateBase(const DocTemplateBase&) = delete;
    DocTemplateBase& operator=(const DocTemplateBase&) = delete;

    int resourceId() const { return m_resourceId; }
    // The field at index (a DocStringIndex); empty when the string has none.
    QString docString(int index) const;

protected:
    DocTemplateBase(int resourceId, const QString& docString);
    ~DocTemplateBase() = default;

private:
    const int m_resourceId;
    QStringList m_fields;
};

class DocTemplate : public DocTemplateBase {
public:
    using DocumentFactory = std::function<std::unique_ptr<Document>()>;
    using FrameFactory = std::function<MdiChildFrame*()>;
    using ViewFactory = std::function<View*()>;

    DocTemplate(int resourceId, const QString& docString, DocumentFactory document, FrameFactory frame,
                ViewFactory view);
    ~DocTemplate();

    // The filter extension (".nt2") matches the end of path, without regard to case.
    bool matchesExtension(const QString& path) const;
    // "DravNet Files (*.nt2)", for file dialogs; empty without a filter.
    QString fileDialogFilter() const;

    // Makes a document with its frame and view in area. With a path the
    // document opens it (on failure everything made is removed again and
    // the answer is null); without one it becomes a new document titled
    // from the document name and a number ("DravNet1") before its
    // new-document step, which may title it otherwise.
    Document* openDocumentFile(const QString& path, QMdiArea* area, bool makeVisible = true);

    const std::vector<std::unique_ptr<Document>>& documents() const { return m_documents; }
    // The title of a new document: the document name and the document's
    // number among this template's documents ("DravNet1").
    void setDefaultTitle(Document* document);

private:
    DocumentFactory m_makeDocument;
    FrameFactory m_makeFrame;
    ViewFactory m_makeView;
    std::vector<std::unique_ptr<Document>> m_documents;
};

}  // namespace plat::ui
