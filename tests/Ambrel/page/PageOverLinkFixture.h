#pragma once
// A page document and its view in a test frame, beside the real comms
// window over the logger peer (linktest::LinkFixture): the page's library
// bound to the comms window, the probe store shared by both.

#include "PageFixture.h"

#include "LinkFixture.h"

namespace pagetest {

class PageOverLinkFixture : private PageAppFirst, public linktest::LinkFixture {
protected:
    PageOverLinkFixture()
    {
        m_App.workFolder = m_Context.workFolder;
        m_App.store = &m_Store;
        m_Context.binding = &m_Doc.GetControlLibrary();
        m_Context.store = &m_Store;
        m_Frame.UseWindows(m_Main.handle(), m_Comms->GetSafeHwnd());
        m_Doc.SetFrame(&m_Frame);
        m_Doc.SetApp(&m_App);
        m_View = new CAmbrelView;
        m_Frame.SetActiveView(m_View);
        m_Doc.attachView(m_View);
        m_View->onInitialUpdate();
        m_View->OnActivateView(true);
        m_Frame.m_Window.show();
        m_Store.SetLibrary(&m_Doc.GetControlLibrary());
    }
    ~PageOverLinkFixture() override
    {
        // The comms window outlives the document: it must not reach its
        // binding or the store.
        m_Context.binding = nullptr;
        m_Context.store = nullptr;
        m_Store.ForgetLibrary(&m_Doc.GetControlLibrary());
        Library().ReleaseWindowControls(Key());
        Library().RemoveAllProbePoints();
        Library().DetachAllWindows();
        m_Doc.detachView(m_View);
        delete m_View;
    }

    CControlLibrary& Library() { return m_Doc.GetControlLibrary(); }
    std::intptr_t Key() const { return m_View->GetWindowKey(); }

    CProbeDataStore m_Store;
    AmbrelContext m_App;
    TestFrame m_Frame;
    CAmbrelDoc m_Doc;
    CAmbrelView* m_View = nullptr;
};

}  // namespace pagetest
