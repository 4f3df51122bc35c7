/*
 * Takes files dropped on a window and hands them over in two steps. OLE calls Target while the
 * drag lasts; Target asks its owner whether it takes files now and, on the drop, copies the paths
 * out and queues them with Dropped. That posts a message, and DeliverProc, subclassed onto the
 * same window, takes one queued drop for each such message and calls OnDrop.
 */
#include "ui/filedrop.h"

#include <commctrl.h>
#include <ole2.h>
#include <shellapi.h>

#include <utility>

namespace {

constexpr UINT_PTR DeliverSubclass = 1;

// Posted to the window once a drop is over, to hand its files over.
UINT DeliverMessage() {
    // A registered message gets a number that no other name shares, so it cannot be mistaken for
    // one of the window's own; the static keeps it after the first call.
    static const UINT message = RegisterWindowMessageA("QuenhalFilesDropped");
    return message;
}

FORMATETC FileListFormat() {
    return {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

// The dragged files, in the data's order, as ANSI paths.
std::vector<std::string> DroppedFiles(IDataObject& data) {
    FORMATETC format = FileListFormat();
    STGMEDIUM medium{};
    if (FAILED(data.GetData(&format, &medium))) return {};
    std::vector<std::string> files;
    const auto drop = static_cast<HDROP>(medium.hGlobal);
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The first call gives the length without the closing zero, the second needs room for it:
        // a path of 8 characters is read with a size of 9, the zero landing on the string's own
        // terminator.
        std::string file(DragQueryFileA(drop, i, nullptr, 0), '\0');
        DragQueryFileA(drop, i, file.data(), static_cast<UINT>(file.size() + 1));
        if (!file.empty()) files.push_back(std::move(file));
    }
    ReleaseStgMedium(&medium);
    return files;
}

} // namespace

OleSession::OleSession() : ready_(SUCCEEDED(OleInitialize(nullptr))) {}

OleSession::~OleSession() {
    if (ready_) OleUninitialize();
}

// The window's drop target, as OLE calls it while a drag passes over the
// window. It answers with a copy or with nothing; it never moves a file.
class FileDrop::Target final : public IDropTarget {
  public:
    explicit Target(FileDrop& owner) : owner_(&owner) {}
    void Detach() { owner_ = nullptr; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IDropTarget) {
            *object = static_cast<IDropTarget*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        FORMATETC format = FileListFormat();
        holdsFiles_ = data && data->QueryGetData(&format) == S_OK;
        *effect = Answer(*effect);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
        *effect = Answer(*effect);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override {
        holdsFiles_ = false;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        *effect = Answer(*effect);
        // Cleared only after Answer has used it; the next drag sets it anew in DragEnter.
        holdsFiles_ = false;
        if (*effect == DROPEFFECT_NONE) return S_OK;
        std::vector<std::string> files = DroppedFiles(*data);
        if (files.empty()) {
            *effect = DROPEFFECT_NONE;
            return S_OK;
        }
        owner_->Dropped(std::move(files));
        return S_OK;
    }

  private:
    // Asked again at every move: a command may end while the drag goes on.
    DWORD Answer(DWORD allowed) const {
        const bool takes = owner_ && holdsFiles_ && owner_->Takes();
        return takes && (allowed & DROPEFFECT_COPY) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }

    FileDrop* owner_;
    // The first reference belongs to FileDrop, which releases it in its destructor.
    ULONG references_ = 1;
    bool holdsFiles_ = false;
};

FileDrop::FileDrop(HWND target) : target_(target), dropTarget_(new Target(*this)) {
    SetWindowSubclass(target_, DeliverProc, DeliverSubclass, reinterpret_cast<DWORD_PTR>(this));
    registered_ = SUCCEEDED(RegisterDragDrop(target_, dropTarget_));
}

FileDrop::~FileDrop() {
    // Revoking first stops new calls from OLE; Detach then leaves a target that something still
    // holds answering with no effect, since owner_ is null, and Release gives up FileDrop's own
    // reference.
    if (registered_) RevokeDragDrop(target_);
    RemoveWindowSubclass(target_, DeliverProc, DeliverSubclass);
    dropTarget_->Detach();
    dropTarget_->Release();
}

void FileDrop::Dropped(std::vector<std::string> files) {
    dropped_.push_back(std::move(files));
    PostMessageA(target_, DeliverMessage(), 0, 0);
}

LRESULT CALLBACK FileDrop::DeliverProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR self) {
    auto& drop = *reinterpret_cast<FileDrop*>(self);
    if (msg != DeliverMessage() || drop.dropped_.empty())
        return DefSubclassProc(wnd, msg, wParam, lParam);
    // Taken out of the queue before OnDrop runs: if that runs a message loop, the next message
    // finds the next drop and not this one again.
    const std::vector<std::string> files = std::move(drop.dropped_.front());
    drop.dropped_.pop_front();
    if (drop.OnDrop) drop.OnDrop(files);
    return 0;
}
