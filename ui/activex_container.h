// Hosting of an ActiveX control in one of our windows. One site object answers every container
// interface the control asks for (client site, in-place site, in-place frame, ambient
// properties); ActiveXControl owns the control and that site, and tears both down in the exact
// reverse order of their creation. The control is driven by late-bound IDispatch calls.
#pragma once

#include <windows.h>

#include <ole2.h>

#include <memory>
#include <string>
#include <vector>

class ActiveXSite;

class ActiveXControl {
  public:
    // Creates an instance of the class and, when parent is given, activates it in place as a
    // child of parent within bounds (parent's client coordinates). Without a parent the control
    // is created and initialised but has no window. nullptr when any step fails.
    static std::unique_ptr<ActiveXControl> create(const CLSID& clsid, HWND parent,
                                                  const RECT& bounds);
    ~ActiveXControl();
    ActiveXControl(const ActiveXControl&) = delete;
    ActiveXControl& operator=(const ActiveXControl&) = delete;

    HRESULT doVerb(LONG verb);
    // The control's own window while it is active in place; nullptr otherwise.
    HWND window() const;
    void focus();

    // Late-bound property puts by dispatch id.
    HRESULT putInteger(DISPID id, long value);
    HRESULT putBoolean(DISPID id, bool value);
    HRESULT putText(DISPID id, const std::string& value);  // ANSI, passed as a BSTR
    // A method found by name (GetIDsOfNames) with text arguments, in their order. When result
    // is given, the method's answer must be a text.
    HRESULT callWithTexts(const wchar_t* name, const std::vector<std::string>& arguments,
                          std::string* result = nullptr);

    // Lets the control see a keystroke before the dialog manager does. true when the control
    // used it (IOleInPlaceActiveObject::TranslateAccelerator said S_OK).
    bool translateAccelerator(MSG& message);

  private:
    ActiveXControl() = default;
    HRESULT putProperty(DISPID id, VARIANT& value);

    ActiveXSite* site_ = nullptr;  // one reference of our own
    IOleObject* object_ = nullptr;
    IDispatch* dispatch_ = nullptr;
    IOleInPlaceObject* inPlace_ = nullptr;
    bool clientSiteSet_ = false;
};

// For the application's message filter: offers the message to the hosted control whose window
// (or a child of it) it is for. true when a control used it.
bool translateActiveXAccelerator(MSG& message);
