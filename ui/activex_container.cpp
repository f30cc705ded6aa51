/*
 * Hosts an in-place ActiveX control inside a window. ActiveXSite is one COM object acting as
 * client site, in-place site, frame and ambient-property dispatch, and ActiveXControl owns the
 * control's interfaces plus one reference to that site. create runs a fixed sequence: create the
 * object, set the site, initialise, mark it contained, fetch IDispatch, then activate in place
 * when there is a parent. The destructor unwinds these steps in reverse. Each control that
 * finishes creation is kept in a static list, so translateActiveXAccelerator can hand a keyboard
 * message to the control whose window holds the message's target.
 */
#include "ui/activex_container.h"

#include <olectl.h>

#include <algorithm>

namespace {

// The hosted controls of this thread, for the message filter's accelerator pass.
std::vector<ActiveXControl*>& liveControls() {
    static std::vector<ActiveXControl*> controls;
    return controls;
}

// The first call measures the length in the active code page, and the second converts into a BSTR
// of exactly that many units. An empty text still yields an allocated empty BSTR; null comes back
// only when allocation fails.
BSTR bstrFromAnsi(const std::string& text) {
    const int length =
        ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    BSTR result = ::SysAllocStringLen(nullptr, static_cast<UINT>(length));
    if (result && length > 0) {
        ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), result,
                              length);
    }
    return result;
}

// SysStringLen reports 0 for a null BSTR, so both null and empty yield an empty string before any
// conversion.
std::string ansiFromBstr(BSTR text) {
    const int length = static_cast<int>(::SysStringLen(text));
    if (length == 0) return {};
    const int bytes = ::WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text, length, result.data(), bytes, nullptr, nullptr);
    return result;
}

// The top-level window that holds a child. GetAncestor would do this, but Windows 95 lacks it.
HWND topLevelWindowOf(HWND window) {
    while (window && (::GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) window = ::GetParent(window);
    return window;
}

// Releases and then nulls the pointer, so a second call on the same pointer does nothing.
template <typename T>
void releaseInterface(T*& pointer) {
    if (pointer) {
        pointer->Release();
        pointer = nullptr;
    }
}

}  // namespace

// Every container interface in one object. IOleInPlaceSite and IOleInPlaceFrame both derive
// from IOleWindow; the one GetWindow below serves both.
class ActiveXSite final : public IOleClientSite,
                          public IOleInPlaceSite,
                          public IOleInPlaceFrame,
                          public IDispatch {
  public:
    // The site starts with one reference, which belongs to the ActiveXControl that creates it.
    ActiveXSite(HWND parent, const RECT& bounds) : parent_(parent), bounds_(bounds) {}

    IOleInPlaceActiveObject* activeObject() const { return activeObject_; }
    HWND parent() const { return parent_; }
    const RECT& bounds() const { return bounds_; }
    void setInPlaceObject(IOleInPlaceObject* object) { inPlace_ = object; }  // not owned

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        // Hands out this pointer cast to the base that implements the requested interface, so each
        // pointer has the matching vtable; IUnknown always maps to the IOleClientSite base.
        if (!out) return E_POINTER;
        *out = nullptr;
        if (iid == IID_IUnknown || iid == IID_IOleClientSite) {
            *out = static_cast<IOleClientSite*>(this);
        } else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite) {
            *out = static_cast<IOleInPlaceSite*>(this);
        } else if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame) {
            *out = static_cast<IOleInPlaceFrame*>(this);
        } else if (iid == IID_IDispatch) {
            *out = static_cast<IDispatch*>(this);
        } else {
            return E_NOINTERFACE;
        }
        // Every successful query adds a reference that the caller must release.
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --references_;
        // The object deletes itself at zero; because the destructor is private, Release is the
        // only way to end it.
        if (left == 0) delete this;
        return left;
    }

    // IOleClientSite: the control is never saved or linked.
    STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    // There is no container object, so *container is nulled and E_NOINTERFACE is returned.
    STDMETHODIMP GetContainer(IOleContainer** container) override {
        if (container) *container = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow
    STDMETHODIMP GetWindow(HWND* window) override {
        if (!window) return E_POINTER;
        *window = parent_;
        // The in-place site and the frame both report the parent window; without a parent the call
        // fails, in line with CanInPlaceActivate.
        return parent_ ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite: only a control with a parent window is activated in place.
    STDMETHODIMP CanInPlaceActivate() override { return parent_ ? S_OK : S_FALSE; }
    STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnUIActivate() override { return S_OK; }
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                  LPRECT position, LPRECT clip,
                                  LPOLEINPLACEFRAMEINFO frameInfo) override {
        if (!frame || !document || !position || !clip || !frameInfo) return E_POINTER;
        *frame = static_cast<IOleInPlaceFrame*>(this);
        // The frame pointer handed out carries its own reference, which the caller must release.
        AddRef();
        *document = nullptr;  // the frame serves as document window too
        *position = bounds_;
        *clip = bounds_;
        frameInfo->fMDIApp = FALSE;
        // The frame window is the parent's top-level ancestor, found by climbing past child
        // windows.
        frameInfo->hwndFrame = topLevelWindowOf(parent_);
        frameInfo->haccel = nullptr;
        frameInfo->cAccelEntries = 0;
        return S_OK;
    }
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
    STDMETHODIMP DiscardUndoState() override { return S_OK; }
    STDMETHODIMP DeactivateAndUndo() override { return S_OK; }
    STDMETHODIMP OnPosRectChange(LPCRECT position) override {
        if (!position) return E_POINTER;
        // Stores the rectangle the control asks for and applies it straight back to the control.
        // Before setInPlaceObject has run, the rectangle is only stored.
        bounds_ = *position;
        if (inPlace_) inPlace_->SetObjectRects(&bounds_, &bounds_);
        return S_OK;
    }

    // IOleInPlaceUIWindow: no toolbars, no border space.
    STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    // The new object is AddRef'd before the old one is released, so passing the same object again
    // does not free it in between.
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) override {
        if (object) object->AddRef();
        releaseInterface(activeObject_);
        activeObject_ = object;
        return S_OK;
    }

    // IOleInPlaceFrame: no menus, no status line; the frame's own accelerators are none.
    STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
    STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
    STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
    // S_FALSE tells the control that the frame did not handle the key.
    STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

    // IDispatch: the ambient properties. The control runs in user mode (not in a designer);
    // every other ambient property takes the control's default.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return DISP_E_UNKNOWNNAME;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result,
                        EXCEPINFO*, UINT*) override {
        // Only property reads are answered; any other call, or one without a result variant, is
        // reported as an unknown member.
        if (!(flags & DISPATCH_PROPERTYGET) || !result) return DISP_E_MEMBERNOTFOUND;
        switch (id) {
            case DISPID_AMBIENT_USERMODE:
                result->vt = VT_BOOL;
                result->boolVal = VARIANT_TRUE;
                return S_OK;
            case DISPID_AMBIENT_SHOWHATCHING:
            case DISPID_AMBIENT_SHOWGRABHANDLES:
                result->vt = VT_BOOL;
                result->boolVal = VARIANT_FALSE;
                return S_OK;
            default:
                return DISP_E_MEMBERNOTFOUND;
        }
    }

    // Drops what the control handed over; the last step of the teardown.
    void detach() {
        // ~ActiveXControl calls this just before its final Release of the site. Nulling inPlace_
        // stops OnPosRectChange from calling an interface the control has already released.
        releaseInterface(activeObject_);
        inPlace_ = nullptr;
    }

  private:
    ~ActiveXSite() { releaseInterface(activeObject_); }

    ULONG references_ = 1;
    HWND parent_;
    RECT bounds_;
    IOleInPlaceActiveObject* activeObject_ = nullptr;
    IOleInPlaceObject* inPlace_ = nullptr;
};

std::unique_ptr<ActiveXControl> ActiveXControl::create(const CLSID& clsid, HWND parent,
                                                       const RECT& bounds) {
    std::unique_ptr<ActiveXControl> control(new ActiveXControl());
    // site_ holds the site's initial reference, and the destructor gives it back.
    control->site_ = new ActiveXSite(parent, bounds);
    IOleClientSite* clientSite = static_cast<IOleClientSite*>(control->site_);

    // Each step must succeed; on the first failure the destructor undoes what was done.
    if (FAILED(::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                  reinterpret_cast<void**>(&control->object_)))) {
        // Returning null destroys control, and its destructor undoes only the steps whose members
        // are already set.
        return nullptr;
    }
    // Before initialisation, so that a control that reads ambient properties while it
    // initialises (OLEMISC_SETCLIENTSITEFIRST) finds them.
    if (FAILED(control->object_->SetClientSite(clientSite))) return nullptr;
    // Recorded so that the destructor clears the client site only when it was actually set.
    control->clientSiteSet_ = true;
    IPersistStreamInit* persist = nullptr;
    // A control without IPersistStreamInit skips initialisation, but one that has it and fails
    // InitNew aborts creation.
    if (SUCCEEDED(control->object_->QueryInterface(IID_IPersistStreamInit,
                                                   reinterpret_cast<void**>(&persist)))) {
        const HRESULT initialised = persist->InitNew();
        persist->Release();
        if (FAILED(initialised)) return nullptr;
    }
    if (FAILED(::OleSetContainedObject(control->object_, TRUE))) return nullptr;
    if (FAILED(control->object_->QueryInterface(IID_IDispatch,
                                                reinterpret_cast<void**>(&control->dispatch_)))) {
        return nullptr;
    }
    // Without a parent the control is created but not activated, so inPlace_ stays null and
    // window() returns null.
    if (parent) {
        RECT position = bounds;
        if (FAILED(control->object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, clientSite, 0,
                                            parent, &position))) {
            return nullptr;
        }
        if (FAILED(control->object_->QueryInterface(
                IID_IOleInPlaceObject, reinterpret_cast<void**>(&control->inPlace_)))) {
            return nullptr;
        }
        // Lets the site pass later position changes on to the control.
        control->site_->setInPlaceObject(control->inPlace_);
    }
    // The control is registered only after every step has succeeded, and the destructor removes it
    // first.
    liveControls().push_back(control.get());
    return control;
}

// Runs in reverse of create: leave the list, deactivate in place, release the in-place and
// dispatch interfaces, close without saving, clear the client site, release the object, then
// detach and release the site.
ActiveXControl::~ActiveXControl() {
    auto& controls = liveControls();
    controls.erase(std::remove(controls.begin(), controls.end(), this), controls.end());
    if (inPlace_) inPlace_->InPlaceDeactivate();
    releaseInterface(inPlace_);
    releaseInterface(dispatch_);
    if (object_) {
        object_->Close(OLECLOSE_NOSAVE);
        if (clientSiteSet_) object_->SetClientSite(nullptr);
    }
    releaseInterface(object_);
    if (site_) {
        site_->detach();
        site_->Release();
        site_ = nullptr;
    }
}

HRESULT ActiveXControl::doVerb(LONG verb) {
    if (!object_) return E_UNEXPECTED;
    // Uses the site's current bounds, which OnPosRectChange may have changed; without a parent no
    // rectangle is passed.
    HWND parent = site_->parent();
    RECT position = site_->bounds();
    return object_->DoVerb(verb, nullptr, static_cast<IOleClientSite*>(site_), 0, parent,
                           parent ? &position : nullptr);
}

HWND ActiveXControl::window() const {
    HWND own = nullptr;
    // Null until the control has been activated in place, or when the control reports no window.
    if (inPlace_ && SUCCEEDED(inPlace_->GetWindow(&own))) return own;
    return nullptr;
}

void ActiveXControl::focus() {
    if (HWND own = window()) ::SetFocus(own);
}

HRESULT ActiveXControl::putProperty(DISPID id, VARIANT& value) {
    if (!dispatch_) return E_UNEXPECTED;
    DISPID named = DISPID_PROPERTYPUT;
    // The single argument is named DISPID_PROPERTYPUT, as a property put requires; value stays
    // owned by the caller.
    DISPPARAMS parameters = {&value, &named, 1, 1};
    return dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &parameters,
                             nullptr, nullptr, nullptr);
}

HRESULT ActiveXControl::putInteger(DISPID id, long value) {
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return putProperty(id, v);
}

HRESULT ActiveXControl::putBoolean(DISPID id, bool value) {
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return putProperty(id, v);
}

HRESULT ActiveXControl::putText(DISPID id, const std::string& value) {
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_BSTR;
    // The BSTR belongs to v and is freed by VariantClear after the call, whatever its result.
    v.bstrVal = bstrFromAnsi(value);
    if (!v.bstrVal) return E_OUTOFMEMORY;
    const HRESULT hr = putProperty(id, v);
    ::VariantClear(&v);
    return hr;
}

HRESULT ActiveXControl::callWithTexts(const wchar_t* name,
                                      const std::vector<std::string>& arguments,
                                      std::string* result) {
    if (!dispatch_) return E_UNEXPECTED;
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    HRESULT hr = dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) return hr;
    // IDispatch takes positional arguments last to first.
    std::vector<VARIANT> values(arguments.size());
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        VARIANT& v = values[arguments.size() - 1 - i];
        ::VariantInit(&v);
        v.vt = VT_BSTR;
        v.bstrVal = bstrFromAnsi(arguments[i]);
    }
    DISPPARAMS parameters = {values.empty() ? nullptr : values.data(), nullptr,
                             static_cast<UINT>(values.size()), 0};
    VARIANT answer;
    ::VariantInit(&answer);
    hr = dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters, &answer,
                           nullptr, nullptr);
    // The arguments are freed whatever Invoke returned.
    for (VARIANT& v : values) ::VariantClear(&v);
    if (SUCCEEDED(hr) && result) {
        // A successful call whose answer is not a string fails with a type mismatch; with no
        // result pointer the answer is simply discarded.
        if (answer.vt == VT_BSTR) {
            *result = ansiFromBstr(answer.bstrVal);
        } else {
            hr = DISP_E_TYPEMISMATCH;
        }
    }
    ::VariantClear(&answer);
    return hr;
}

bool ActiveXControl::translateAccelerator(MSG& message) {
    // Only the UI-active object the control registered through SetActiveObject can take the key,
    // and S_OK means it consumed it.
    IOleInPlaceActiveObject* active = site_ ? site_->activeObject() : nullptr;
    return active && active->TranslateAccelerator(&message) == S_OK;
}

bool translateActiveXAccelerator(MSG& message) {
    // Only keyboard messages are offered. The first control whose window is the target or an
    // ancestor of it decides the outcome, even when it declines the key.
    if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
    for (ActiveXControl* control : liveControls()) {
        HWND own = control->window();
        if (own && (message.hwnd == own || ::IsChild(own, message.hwnd))) {
            return control->translateAccelerator(message);
        }
    }
    return false;
}
