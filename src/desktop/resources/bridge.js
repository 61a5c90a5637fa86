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

// The native side answers whichever page is loaded by then, so a page that loaded again can get the answers to
// its predecessor's requests, whose numbers it uses too. Each load tags its own, and drops all others.
const RESPONSE = 10;
const load = `${performance.timeOrigin}:${Math.random()}/`;
const transport = {
    send(json) {
        const message = JSON.parse(json);
        if ("id" in message) message.id = load + message.id;
        qt.webChannelTransport.send(JSON.stringify(message));
    },
};
qt.webChannelTransport.onmessage = ({ data }) => {
    const message = typeof data === "string" ? JSON.parse(data) : data;
    if (message.type === RESPONSE) {
        if (!String(message.id).startsWith(load)) return;
        message.id = Number(message.id.slice(load.length));
    }
    transport.onmessage({ data: message });
};

// Once connected, a call goes out at once, not after the task that made it: the page's first questions would
// otherwise wait for all of its start-up script.
let connectedBridge = null;
const connected = new Promise((resolve) => {
    new QWebChannel(transport, ({ objects: { bridge } }) => {
        bridge.replied.connect(settle);
        bridge.published.connect(deliver);
        connectedBridge = bridge;
        resolve(bridge);
    });
});

async function invoke(name, args = {}) {
    const json = JSON.stringify(args);
    const bridge = connectedBridge ?? (await connected);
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
