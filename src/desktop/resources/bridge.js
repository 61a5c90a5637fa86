// The page's half of the bridge. It runs before the page's own scripts, with Qt's QWebChannel in scope.

const listeners = [];
const pendingCalls = new Map();
let callCount = 0;

function settle(call, succeeded, json) {
    pendingCalls.get(call)?.[succeeded ? "resolve" : "reject"](JSON.parse(json));
    pendingCalls.delete(call);
}

function deliver(channel, json) {
    for (const listener of listeners) {
        if (listener.channel === channel) listener.handler(JSON.parse(json));
    }
}

const connected = new Promise((resolve) => {
    new QWebChannel(qt.webChannelTransport, ({ objects: { bridge } }) => {
        bridge.replied.connect(settle);
        bridge.published.connect(deliver);
        resolve(bridge);
    });
});

async function invoke(name, args = {}) {
    const json = JSON.stringify(args);
    const bridge = await connected;
    // Unique across loads, since a page may still get the answers to its predecessor's calls.
    const call = `${performance.timeOrigin}/${++callCount}`;
    return new Promise((resolve, reject) => {
        pendingCalls.set(call, { resolve, reject });
        bridge.invoke(call, name, json);
    });
}

function listen(channel, handler) {
    listeners.push({ channel, handler });
}

Object.defineProperty(window, "quilmShell", { value: Object.freeze({ invoke, listen }) });

document.addEventListener("mousedown", (event) => {
    if (event.button === 0 && event.target.hasAttribute?.("data-drag-region")) {
        event.preventDefault();
        invoke("window:start_dragging");
    }
});
