#include "app/window.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <iostream>

#include "app/assets.hpp"
#include "app/content_policy.hpp"
#include "app/open_url.hpp"
#include "app/window_state.hpp"

namespace oxbel::app {

namespace {

constexpr const char* kScheme = "oxbel";
constexpr const char* kStartPage = "oxbel://app/index.html";
constexpr const char* kBridgeName = "oxbel";
// The smoke test fails when app_ready has not arrived within this many seconds of the window
// starting.
constexpr guint kSmokeTestTimeoutSeconds = 60;

// State shared by the window's callbacks; commands and events belong to the caller of runWindow.
struct MainWindow {
    MainWindow(api::CommandTable& c, EventHub& e, WindowOptions o) : commands(c), events(e), options(std::move(o)) {}
    api::CommandTable& commands;
    EventHub& events;
    WindowOptions options;
    GtkWindow* window = nullptr;
    WebKitWebView* view = nullptr;
    WindowState state;  // the normal geometry, kept current while the window lives
    bool smokeTestStarted = false;
    // Set to 1 by a failed snapshot or a timed-out smoke test; runWindow returns it.
    int exitCode = 0;
};

// The page's files under oxbel://, with the policy on every response.
void serveAsset(WebKitURISchemeRequest* request, gpointer) {
    // A path that is not among the embedded assets finishes the request with a not-found error.
    const Asset* asset = findAsset(webkit_uri_scheme_request_get_path(request));
    if (!asset) {
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    // The stream reads the asset's bytes in place with no destroy function, so the asset data must
    // outlive the request.
    GInputStream* stream = g_memory_input_stream_new_from_data(asset->bytes.data(), static_cast<gssize>(asset->bytes.size()), nullptr);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(asset->bytes.size()));
    const std::string mediaType(asset->mediaType);
    webkit_uri_scheme_response_set_content_type(response, mediaType.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Security-Policy", kContentSecurityPolicy);
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
    webkit_uri_scheme_response_set_status(response, 200, nullptr);
    webkit_uri_scheme_request_finish_with_response(request, response);
    // The local references are dropped once the request has been finished with the response.
    g_object_unref(response);
    g_object_unref(stream);
}

// The bridge: {"command": name, "args": {...}} in, the result's JSON text or the error text out.
gboolean onBridgeMessage(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
    auto* main = static_cast<MainWindow*>(data);
    char* text = jsc_value_to_string(message);
    // A null string from the script value becomes empty text, which fails to parse and takes the
    // error reply.
    auto parsed = json::parse(text ? text : "");
    g_free(text);
    api::Reply result = [&] {
        if (!parsed || !(*parsed.value)["command"].isString())
            return api::Reply::failure("the bridge takes {\"command\": name, \"args\": {...}}");
        const json::Value& args = (*parsed.value)["args"];
        // A missing args member reads as null and becomes an empty object; any other value is
        // passed on as given.
        return main->commands.invoke((*parsed.value)["command"].asString(), args.isNull() ? json::Value(json::Object{}) : args);
    }();
    // On success the page receives the result as JSON text, which it must parse itself; on failure
    // the reply is rejected with the error text.
    if (result) {
        JSCValue* value = jsc_value_new_string(jsc_value_get_context(message), json::stringify(*result).c_str());
        webkit_script_message_reply_return_value(reply, value);
        g_object_unref(value);
    } else {
        webkit_script_message_reply_return_error_message(reply, result.error().c_str());
    }
    // TRUE tells WebKit the message was handled and a reply was given.
    return TRUE;
}

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    // Decisions other than navigation and new-window requests get WebKit's default handling.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && uri.starts_with(std::string(kScheme) + "://")) {
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    webkit_policy_decision_ignore(decision);
    // A refused address is handed on only when the user's own gesture caused it, so navigation
    // started by script opens nothing. openInDefaultBrowser still refuses anything but http, https
    // and mail addresses.
    if (webkit_navigation_action_is_user_gesture(action)) {
        if (Status opened = openInDefaultBrowser(uri); !opened) std::cerr << "oxbel: " << opened.error() << '\n';
    }
    return TRUE;
}

// Host events become the DOM event "oxbel-event"; they may be published from any thread.
struct PendingEvent {
    MainWindow* main;
    std::string json;
};

gboolean dispatchEvent(gpointer data) {
    auto* pending = static_cast<PendingEvent*>(data);
    // After destroy the view is null, so an event still queued then is dropped.
    if (!pending->main->view) return G_SOURCE_REMOVE;
    // The event text is inserted directly as the detail expression, so it is evaluated as a
    // JavaScript object literal.
    const std::string script = "window.dispatchEvent(new CustomEvent('oxbel-event', {detail: " + pending->json + "}));";
    webkit_web_view_evaluate_javascript(pending->main->view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    return G_SOURCE_REMOVE;
}

// Runs after the idle source is removed, whether or not dispatchEvent ran, so each PendingEvent is
// freed once.
void deletePendingEvent(gpointer data) { delete static_cast<PendingEvent*>(data); }

// The normal geometry follows every move and resize while the window is not maximised.
gboolean onConfigure(GtkWidget* widget, GdkEvent*, gpointer data) {
    auto* main = static_cast<MainWindow*>(data);
    // While maximised, the stored size and position keep the values of the normal window.
    if (main->state.maximized) return FALSE;
    gtk_window_get_size(GTK_WINDOW(widget), &main->state.width, &main->state.height);
    WindowPosition position;
    gtk_window_get_position(GTK_WINDOW(widget), &position.x, &position.y);
    main->state.position = position;
    return FALSE;
}

gboolean onWindowState(GtkWidget*, GdkEventWindowState* event, gpointer data) {
    static_cast<MainWindow*>(data)->state.maximized = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    return FALSE;
}

gboolean onDelete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* main = static_cast<MainWindow*>(data);
    // Saving at delete, before destruction, writes the last geometry. A failure is only logged,
    // and FALSE lets the close go ahead.
    if (Status saved = saveWindowState(main->options.dataDir, main->state); !saved)
        std::cerr << "oxbel: window size not saved: " << saved.error() << '\n';
    return FALSE;
}

void onDestroy(GtkWidget*, gpointer data) {
    // A null view turns event dispatches still pending into no-ops after the widget is gone.
    static_cast<MainWindow*>(data)->view = nullptr;
    gtk_main_quit();
}

// A position is restored only while some monitor still shows the window's top-left corner.
bool onSomeMonitor(const WindowPosition& position) {
    GdkDisplay* display = gdk_display_get_default();
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
        GdkRectangle area;
        gdk_monitor_get_workarea(gdk_display_get_monitor(display, i), &area);
        // The corner must lie at least 100 pixels inside the right and bottom edges of a work
        // area. For a work area at x 0 with width 1920, x must be from 0 to 1819.
        if (position.x >= area.x && position.x < area.x + area.width - 100 && position.y >= area.y &&
            position.y < area.y + area.height - 100)
            return true;
    }
    return false;
}

void restoreGeometry(MainWindow& main) {
    GdkGeometry minimum {};
    minimum.min_width = kMinimumWidth;
    minimum.min_height = kMinimumHeight;
    // The window can never be resized below kMinimumWidth × kMinimumHeight.
    gtk_window_set_geometry_hints(main.window, nullptr, &minimum, GDK_HINT_MIN_SIZE);
    gtk_window_set_default_size(main.window, main.state.width, main.state.height);
    // A position on no monitor is also dropped from the state, so the window manager places the
    // window and no stale position is saved.
    if (main.state.position && onSomeMonitor(*main.state.position))
        gtk_window_move(main.window, main.state.position->x, main.state.position->y);
    else
        main.state.position.reset();
    // Maximising comes after the default size, so the normal size is still there when the window
    // is unmaximised.
    if (main.state.maximized) gtk_window_maximize(main.window);
}

WebKitWebView* makeWebView(MainWindow& main) {
    // An ephemeral context keeps no cookies, cache or site storage on disk.
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    webkit_web_context_register_uri_scheme(context, kScheme, serveAsset, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    // The scheme is registered as secure and CORS-enabled, so pages served from it are treated as
    // a secure origin and may take part in cross-origin requests.
    webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    // The name is the one the page posts to, and the signal detail below must use the same name.
    webkit_user_content_manager_register_script_message_handler_with_reply(content, kBridgeName, nullptr);
    g_signal_connect(content, (std::string("script-message-with-reply-received::") + kBridgeName).c_str(),
                     G_CALLBACK(onBridgeMessage), &main);

    auto* view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
    // The view holds its own references to the context and the manager, so the local ones are
    // released.
    g_object_unref(content);
    g_object_unref(context);
    // The policy handler needs nothing from MainWindow, so it gets no data.
    g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), nullptr);
    return view;
}

// The smoke test: once the page is ready, show a toast, take a picture of the page, close.
void onSnapshot(GObject* source, GAsyncResult* result, gpointer data) {
    auto* main = static_cast<MainWindow*>(data);
    GError* error = nullptr;
    // A missing surface or a failed PNG write sets exit code 1, and the window is closed in every
    // case.
    cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (!surface) {
        std::cerr << "oxbel: no screenshot: " << (error ? error->message : "unknown error") << '\n';
        g_clear_error(&error);
        main->exitCode = 1;
    } else {
        // smokeTestScreenshot is set here, because onPageReady schedules a snapshot only when it
        // is present.
        if (cairo_surface_write_to_png(surface, main->options.smokeTestScreenshot->c_str()) != CAIRO_STATUS_SUCCESS) {
            std::cerr << "oxbel: cannot write " << *main->options.smokeTestScreenshot << '\n';
            main->exitCode = 1;
        }
        cairo_surface_destroy(surface);
    }
    gtk_window_close(main->window);
}

// Runs once, 500 ms after the toast, and captures only the visible region of the page.
gboolean takeSnapshot(gpointer data) {
    auto* main = static_cast<MainWindow*>(data);
    webkit_web_view_get_snapshot(main->view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                                 onSnapshot, main);
    return G_SOURCE_REMOVE;
}

gboolean onSmokeTestTimeout(gpointer data) {
    auto* main = static_cast<MainWindow*>(data);
    // Once the smoke test has started it finishes through onSnapshot, so the timeout then does
    // nothing.
    if (main->smokeTestStarted) return G_SOURCE_REMOVE;
    std::cerr << "oxbel: the page did not report ready within " << kSmokeTestTimeoutSeconds << " seconds\n";
    main->exitCode = 1;
    gtk_window_close(main->window);
    return G_SOURCE_REMOVE;
}

void onPageReady(MainWindow& main) {
    // Outside the smoke test app_ready does nothing, and a second app_ready is ignored.
    if (!main.options.smokeTestScreenshot || main.smokeTestStarted) return;
    main.smokeTestStarted = true;
    main.events.toast("The window is ready");
    g_timeout_add(500, takeSnapshot, &main);
}

}  // namespace

bool openDisplay() {
    g_set_prgname("oxbel");
    // gtk_init_check returns false instead of exiting when no display can be opened.
    return gtk_init_check(nullptr, nullptr);
}

int runWindow(api::CommandTable& commands, EventHub& events, const WindowOptions& options) {
    MainWindow main{commands, events, options};
    main.state = loadWindowState(options.dataDir);
    // The page calls app_ready once it is loaded; the lambda refers to `main`, which lives until
    // runWindow returns.
    commands.add("app_ready", [&main](const json::Value&) -> api::Reply {
        onPageReady(main);
        return json::Value();
    });

    main.window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_title(main.window, "oxbel");
    gtk_window_set_role(main.window, "main");
    gtk_window_set_icon_name(main.window, "oxbel");
    restoreGeometry(main);
    main.view = makeWebView(main);
    gtk_container_add(GTK_CONTAINER(main.window), GTK_WIDGET(main.view));
    g_signal_connect(main.window, "configure-event", G_CALLBACK(onConfigure), &main);
    g_signal_connect(main.window, "window-state-event", G_CALLBACK(onWindowState), &main);
    g_signal_connect(main.window, "delete-event", G_CALLBACK(onDelete), &main);
    g_signal_connect(main.window, "destroy", G_CALLBACK(onDestroy), &main);

    // Events may arrive on any thread, so each is copied into a PendingEvent and dispatched on the
    // GTK thread from an idle source.
    const int listener = events.listen([&main](const std::string& event) {
        g_idle_add_full(G_PRIORITY_DEFAULT, dispatchEvent, new PendingEvent{&main, event}, deletePendingEvent);
    });
    // The timeout is armed before loading, so a page that never reports ready still ends the run.
    if (options.smokeTestScreenshot) g_timeout_add_seconds(kSmokeTestTimeoutSeconds, onSmokeTestTimeout, &main);

    // The page loads only after the window, view, signals and listener are in place.
    webkit_web_view_load_uri(main.view, kStartPage);
    gtk_widget_show_all(GTK_WIDGET(main.window));
    gtk_main();
    // Removing the listener after the loop stops new events from capturing `main`, which goes out
    // of scope next.
    events.stopListening(listener);
    return main.exitCode;
}

}  // namespace oxbel::app

// The module's two entry points, found by name when the executable loads it
// (app/window_module.cpp).
extern "C" bool oxbel_window_open_display() { return oxbel::app::openDisplay(); }

// Looked up by this C name with dlsym; the signature must match the runWindow pointer type in
// WindowModule.
extern "C" int oxbel_window_run(oxbel::api::CommandTable& commands, oxbel::app::EventHub& events,
                                const oxbel::app::WindowOptions& options) {
    return oxbel::app::runWindow(commands, events, options);
}
