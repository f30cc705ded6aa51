// A substitute for the Shockwave Flash ActiveX control, for the tests only. An in-process COM
// server with the interfaces an in-place control has. Configured by the environment of the
// process that loads it:
//   NRV_FAKE_FLASH_LOG           file that receives one line per creation, verb, property
//                                put and method call
//   NRV_FAKE_FLASH_FAIL_CREATES  the first n creations in this process fail
//   NRV_FAKE_FLASH_VERSION       the answer to GetVariable("$version"); unset: no answer
//   NRV_FAKE_FLASH_FAIL_PLAY     "1": Play fails
// While active in place it shows a child window that names the movie.
#include <windows.h>

#include <ole2.h>
#include <olectl.h>

#include <cstdlib>
#include <string>

namespace {

const CLSID kClsid = {0xD27CDB6E, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
constexpr char kPlaceholderClass[] = "NrvFakeFlashPlaceholder";
constexpr COLORREF kPlaceholderColor = RGB(0x30, 0x60, 0xC0);

// Method ids; the property ids are the real control's.
constexpr DISPID kMovie = 102, kScaleMode = 120, kWMode = 133, kMenu = 135;
// These ids only have to agree between GetIDsOfNames and Invoke; a caller that passes them to
// Invoke directly reaches the same cases.
constexpr DISPID kSetVariable = 1001, kGetVariable = 1002, kPlay = 1003, kStopPlay = 1004;

// Set by DllMain on process attach and used as the instance of the placeholder window that
// activate creates.
HINSTANCE module = nullptr;
// Counts each CreateInstance that passes the aggregation check, failed ones included, and is never
// reset. With NRV_FAKE_FLASH_FAIL_CREATES set to 2, creations 1 and 2 fail and the third succeeds.
int creations = 0;

// Reads the variable anew on each call, so a change to the environment takes effect at the next
// creation, call or log line. A value of 4096 characters or more, or an empty value (length 0),
// reads as absent: an empty string is returned and present is false.
std::string environment(const char* name, bool* present = nullptr) {
    char buffer[4096];
    const DWORD length = ::GetEnvironmentVariableA(name, buffer, sizeof buffer);
    if (present) *present = length > 0 && length < sizeof buffer;
    return length > 0 && length < sizeof buffer ? std::string(buffer, length) : std::string();
}

// Opens, appends and closes per line, so each line is on disk at once and the log can be read
// while the control lives. OPEN_ALWAYS creates the file on the first line, and the share flags let
// others read or write it meanwhile. If the file cannot be opened, the line is dropped without a
// report.
void log(const std::string& line) {
    const std::string path = environment("NRV_FAKE_FLASH_LOG");
    if (path.empty()) return;
    HANDLE file = ::CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    const std::string text = line + "\r\n";
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
}

// VT_BOOL is answered first so it logs as true or false. Any other type is converted to a BSTR and
// then to the ANSI code page in two passes: the first pass sizes the string, the second fills it.
// A type that does not convert logs as "?", and an empty BSTR logs as an empty string.
std::string textOf(const VARIANT& value) {
    VARIANT converted;
    ::VariantInit(&converted);
    std::string text = "?";
    if (value.vt == VT_BOOL) return value.boolVal ? "true" : "false";
    if (SUCCEEDED(::VariantChangeType(&converted, const_cast<VARIANT*>(&value), 0, VT_BSTR))) {
        const int length = static_cast<int>(::SysStringLen(converted.bstrVal));
        text.assign(static_cast<std::size_t>(::WideCharToMultiByte(
                        CP_ACP, 0, converted.bstrVal, length, nullptr, 0, nullptr, nullptr)),
                    '\0');
        ::WideCharToMultiByte(CP_ACP, 0, converted.bstrVal, length, text.data(),
                              static_cast<int>(text.size()), nullptr, nullptr);
    }
    ::VariantClear(&converted);
    return text;
}

// Fills the client area with kPlaceholderColor and draws the window's text in white. The text is
// centred, wrapped and kept 8 pixels inside each edge. The text is the title set at creation, or
// the one a Movie put sets, whose "\n" puts the movie on a second line.
LRESULT CALLBACK placeholderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(hwnd, &paint);
        RECT area;
        ::GetClientRect(hwnd, &area);
        HBRUSH brush = ::CreateSolidBrush(kPlaceholderColor);
        ::FillRect(dc, &area, brush);
        ::DeleteObject(brush);
        char text[1024];
        ::GetWindowTextA(hwnd, text, sizeof text);
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, RGB(255, 255, 255));
        ::InflateRect(&area, -8, -8);
        ::DrawTextA(dc, text, -1, &area, DT_CENTER | DT_WORDBREAK);
        ::EndPaint(hwnd, &paint);
        return 0;
    }
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

// One heap object serves every interface through multiple inheritance. The usual life is: the
// factory creates it, the host calls SetClientSite and InitNew, and DoVerb calls activate, which
// makes the placeholder window. Later InPlaceDeactivate or Close destroys that window, and the
// last Release deletes the object. site_, inPlaceSite_ and window_ are shared by these paths.
class FakeFlash final : public IOleObject,
                        public IOleInPlaceObject,
                        public IOleInPlaceActiveObject,
                        public IDispatch,
                        public IPersistStreamInit {
  public:
    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // IUnknown always answers through the IOleObject base, so every request for IUnknown
        // yields the same pointer, as COM identity needs. IOleWindow goes to IOleInPlaceObject,
        // and GetWindow below serves both in-place interfaces.
        if (iid == IID_IUnknown || iid == IID_IOleObject) {
            *out = static_cast<IOleObject*>(this);
        } else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceObject) {
            *out = static_cast<IOleInPlaceObject*>(this);
        } else if (iid == IID_IOleInPlaceActiveObject) {
            *out = static_cast<IOleInPlaceActiveObject*>(this);
        } else if (iid == IID_IDispatch) {
            *out = static_cast<IDispatch*>(this);
        } else if (iid == IID_IPersistStreamInit || iid == IID_IPersist) {
            *out = static_cast<IPersistStreamInit*>(this);
        } else {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
    STDMETHODIMP_(ULONG) Release() override {
        // Logs "destroyed" before the delete, so the log records the end of each object.
        const ULONG left = --references_;
        if (left == 0) {
            log("destroyed");
            delete this;
        }
        return left;
    }

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* site) override {
        log(site ? "SetClientSite" : "SetClientSite null");
        // AddRef before Release, so setting the site that is already held never lets its count
        // reach zero in between.
        if (site) site->AddRef();
        if (site_) site_->Release();
        site_ = site;
        return S_OK;
    }
    STDMETHODIMP GetClientSite(IOleClientSite** site) override {
        if (!site) return E_POINTER;
        *site = site_;
        // With no site this still succeeds, handing back null.
        if (site_) site_->AddRef();
        return S_OK;
    }
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP Close(DWORD) override {
        log("Close");
        // Only leaves the in-place state; the client site stays held until SetClientSite(null) or
        // destruction.
        deactivate();
        return S_OK;
    }
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent,
                        LPCRECT position) override {
        // The verb number is logged before it is checked, so unsupported verbs show in the log
        // too.
        log("verb " + std::to_string(verb));
        // Hiding keeps the window and the in-place site, so a later show only shows the window
        // again.
        if (verb == OLEIVERB_HIDE) {
            if (window_) ::ShowWindow(window_, SW_HIDE);
            return S_OK;
        }
        if (verb == OLEIVERB_SHOW || verb == OLEIVERB_INPLACEACTIVATE ||
            verb == OLEIVERB_UIACTIVATE) {
            // A site passed to DoVerb wins over the stored one. Any other verb, the primary verb 0
            // among them, gets OLEOBJ_S_INVALIDVERB, which is a success code.
            return activate(site ? site : site_, parent, position);
        }
        return OLEOBJ_S_INVALIDVERB;
    }
    STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* id) override {
        if (!id) return E_POINTER;
        *id = kClsid;
        return S_OK;
    }
    STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
    STDMETHODIMP SetExtent(DWORD, SIZEL*) override { return S_OK; }
    STDMETHODIMP GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP Unadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }
    // SETCLIENTSITEFIRST asks the container to call SetClientSite before InitNew, and
    // ACTIVATEWHENVISIBLE asks it to activate the control in place once it is visible.
    STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override {
        if (!status) return E_POINTER;
        *status = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT |
                  OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE;
        return S_OK;
    }
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleWindow (for both in-place interfaces)
    STDMETHODIMP GetWindow(HWND* window) override {
        if (!window) return E_POINTER;
        *window = window_;
        // Before activation, or after deactivation, there is no window, and this fails with a null
        // handle.
        return window_ ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceObject
    STDMETHODIMP InPlaceDeactivate() override {
        log("InPlaceDeactivate");
        // Shares deactivate with Close and the destructor; repeated calls do nothing once both
        // fields are null.
        deactivate();
        return S_OK;
    }
    STDMETHODIMP UIDeactivate() override { return S_OK; }
    STDMETHODIMP SetObjectRects(LPCRECT position, LPCRECT) override {
        // Only the position rectangle is applied, not the clip. Before activation the call does
        // nothing, and activate later takes its own position.
        if (position && window_) {
            ::MoveWindow(window_, position->left, position->top, position->right - position->left,
                         position->bottom - position->top, TRUE);
        }
        return S_OK;
    }
    STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }

    // IOleInPlaceActiveObject
    STDMETHODIMP TranslateAccelerator(LPMSG) override { return S_FALSE; }
    STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }

    // IPersistStreamInit
    STDMETHODIMP GetClassID(CLSID* id) override { return GetUserClassID(id); }
    // Reporting never dirty means a host has no reason to call Save, which is not implemented;
    // InitNew only logs.
    STDMETHODIMP IsDirty() override { return S_FALSE; }
    STDMETHODIMP Load(LPSTREAM) override { return E_NOTIMPL; }
    STDMETHODIMP Save(LPSTREAM, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP InitNew() override {
        log("InitNew");
        return S_OK;
    }

    // IDispatch
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        // Only single-name lookups are accepted. lstrcmpiW ignores case, so "movie" also maps to
        // kMovie.
        if (count != 1 || !names || !ids) return E_INVALIDARG;
        struct Name {
            const wchar_t* text;
            DISPID id;
        };
        static const Name known[] = {{L"SetVariable", kSetVariable},
                                     {L"GetVariable", kGetVariable},
                                     {L"Play", kPlay},
                                     {L"StopPlay", kStopPlay},
                                     {L"Movie", kMovie},
                                     {L"ScaleMode", kScaleMode},
                                     {L"WMode", kWMode},
                                     {L"Menu", kMenu}};
        for (const Name& name : known) {
            if (::lstrcmpiW(names[0], name.text) == 0) {
                ids[0] = name.id;
                return S_OK;
            }
        }
        ids[0] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters,
                        VARIANT* result, EXCEPINFO*, UINT*) override {
        if (!parameters) return E_INVALIDARG;
        // Arguments arrive last to first.
        auto argument = [&](UINT i) -> const VARIANT& {
            return parameters->rgvarg[parameters->cArgs - 1 - i];
        };
        // Property puts are tested before methods. Only Movie is stored; ScaleMode, WMode and Menu
        // are just logged. A property get without the method bit ends in DISP_E_MEMBERNOTFOUND at
        // the check below.
        if (flags & DISPATCH_PROPERTYPUT) {
            if (parameters->cArgs != 1) return DISP_E_BADPARAMCOUNT;
            const std::string value = textOf(argument(0));
            switch (id) {
                case kMovie:
                    log("put Movie " + value);
                    movie_ = value;
                    // Before activation only movie_ changes; the window that activate creates
                    // starts with its own title.
                    if (window_) {
                        ::SetWindowTextA(window_,
                                         ("Substitute Flash control\nMovie: " + movie_).c_str());
                        ::InvalidateRect(window_, nullptr, TRUE);
                    }
                    return S_OK;
                case kScaleMode:
                    log("put ScaleMode " + value);
                    return S_OK;
                case kWMode:
                    log("put WMode " + value);
                    return S_OK;
                case kMenu:
                    log("put Menu " + value);
                    return S_OK;
                default:
                    return DISP_E_MEMBERNOTFOUND;
            }
        }
        // Only the method bit is tested, so a call with DISPATCH_METHOD | DISPATCH_PROPERTYGET is
        // served as a method.
        if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
        switch (id) {
            case kSetVariable:
                if (parameters->cArgs != 2) return DISP_E_BADPARAMCOUNT;
                log("call SetVariable " + textOf(argument(0)) + " " + textOf(argument(1)));
                return S_OK;
            case kPlay:
                log("call Play");
                // Logged before the failure check, so the log shows the attempt even when Play
                // fails.
                return environment("NRV_FAKE_FLASH_FAIL_PLAY") == "1" ? E_FAIL : S_OK;
            case kStopPlay:
                log("call StopPlay");
                return S_OK;
            case kGetVariable: {
                if (parameters->cArgs != 1) return DISP_E_BADPARAMCOUNT;
                // The argument is only logged: every variable name gets the same answer.
                log("call GetVariable " + textOf(argument(0)));
                bool present = false;
                const std::string answer = environment("NRV_FAKE_FLASH_VERSION", &present);
                // An unset variable reads as a failed call. The EXCEPINFO is left untouched.
                if (!present) return DISP_E_EXCEPTION;
                // A caller that passes no result still gets S_OK. The answer goes to the BSTR in
                // two passes: sizing first, then filling a string of exactly that length.
                if (result) {
                    ::VariantInit(result);
                    result->vt = VT_BSTR;
                    const int length = ::MultiByteToWideChar(
                        CP_ACP, 0, answer.data(), static_cast<int>(answer.size()), nullptr, 0);
                    result->bstrVal = ::SysAllocStringLen(nullptr, static_cast<UINT>(length));
                    ::MultiByteToWideChar(CP_ACP, 0, answer.data(), static_cast<int>(answer.size()),
                                          result->bstrVal, length);
                }
                return S_OK;
            }
            default:
                return DISP_E_MEMBERNOTFOUND;
        }
    }

  private:
    // The destructor is private, so the object can only be deleted through Release. The window and
    // in-place site are let go before the client site.
    ~FakeFlash() {
        deactivate();
        if (site_) site_->Release();
    }

    HRESULT activate(IOleClientSite* site, HWND parent, LPCRECT position) {
        // A second activation only shows the existing window, at its current position.
        if (window_) {
            ::ShowWindow(window_, SW_SHOW);
            return S_OK;
        }
        if (!site) return E_UNEXPECTED;
        IOleInPlaceSite* inPlaceSite = nullptr;
        if (FAILED(site->QueryInterface(IID_IOleInPlaceSite,
                                        reinterpret_cast<void**>(&inPlaceSite)))) {
            return E_NOINTERFACE;
        }
        // Only S_OK allows activation; S_FALSE refuses it just as an error does.
        if (inPlaceSite->CanInPlaceActivate() != S_OK) {
            inPlaceSite->Release();
            return OLEOBJ_S_CANNOT_DOVERB_NOW;
        }
        // OnInPlaceActivate comes before GetWindowContext. The frame is told of this object as its
        // active object; the frame and document references are released at once.
        inPlaceSite->OnInPlaceActivate();
        IOleInPlaceFrame* frame = nullptr;
        IOleInPlaceUIWindow* document = nullptr;
        RECT bounds = position ? *position : RECT{};
        RECT clip = bounds;
        OLEINPLACEFRAMEINFO frameInfo = {};
        frameInfo.cb = sizeof frameInfo;
        if (SUCCEEDED(
                inPlaceSite->GetWindowContext(&frame, &document, &bounds, &clip, &frameInfo))) {
            if (frame) {
                frame->SetActiveObject(static_cast<IOleInPlaceActiveObject*>(this), L"Flash");
                frame->Release();
            }
            if (document) document->Release();
        }
        // A position from DoVerb overrides the rectangle from GetWindowContext.
        if (position) bounds = *position;
        HWND siteWindow = nullptr;
        inPlaceSite->GetWindow(&siteWindow);
        // The site's window is preferred as parent; the DoVerb parent serves only when the site
        // gives none.
        if (!siteWindow) siteWindow = parent;
        window_ = ::CreateWindowExA(0, kPlaceholderClass, "Substitute Flash control",
                                    WS_CHILD | WS_VISIBLE, bounds.left, bounds.top,
                                    bounds.right - bounds.left, bounds.bottom - bounds.top,
                                    siteWindow, nullptr, module, nullptr);
        // The site is kept even when the window cannot be made, so deactivate still calls
        // OnInPlaceDeactivate on it and releases it.
        inPlaceSite_ = inPlaceSite;
        log(window_ ? "in place" : "in place failed");
        return window_ ? S_OK : E_FAIL;
    }

    // Destroys the window before telling the site, and nulls each field, so Close,
    // InPlaceDeactivate and the destructor can all call it in any order.
    void deactivate() {
        if (window_) {
            ::DestroyWindow(window_);
            window_ = nullptr;
        }
        if (inPlaceSite_) {
            inPlaceSite_->OnInPlaceDeactivate();
            inPlaceSite_->Release();
            inPlaceSite_ = nullptr;
        }
    }

    // The creator's reference: CreateInstance drops it after its QueryInterface.
    ULONG references_ = 1;
    IOleClientSite* site_ = nullptr;
    IOleInPlaceSite* inPlaceSite_ = nullptr;
    HWND window_ = nullptr;
    std::string movie_;
};

// One static instance serves the process. AddRef and Release return constants and never delete,
// and QueryInterface takes no reference to match.
class Factory final : public IClassFactory {
  public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *out = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        // Counted before the failure check. An unset variable makes atoi return 0, so no creation
        // fails.
        ++creations;
        const int failures = std::atoi(environment("NRV_FAKE_FLASH_FAIL_CREATES").c_str());
        if (creations <= failures) {
            log("create failed");
            return E_FAIL;
        }
        log("create");
        // If QueryInterface fails, the Release that follows drops the count to zero, and the
        // object is deleted with "destroyed" logged after "create".
        FakeFlash* control = new FakeFlash();
        const HRESULT hr = control->QueryInterface(iid, out);
        control->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

Factory factory;

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        // Registers the placeholder class once, so activate can create its window. A failed
        // registration is ignored and shows later as "in place failed".
        module = instance;
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = placeholderProc;
        windowClass.hInstance = instance;
        windowClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kPlaceholderClass;
        ::RegisterClassA(&windowClass);
    }
    return TRUE;
}

extern "C" HRESULT __stdcall DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Only kClsid is served, always by the static factory.
    if (clsid != kClsid) return CLASS_E_CLASSNOTAVAILABLE;
    return factory.QueryInterface(iid, out);
}

extern "C" HRESULT __stdcall DllCanUnloadNow() {
    return S_FALSE;  // the creation count lives as long as the process
}
