import { html, type Html } from "../lib/html";
import { T } from "../lib/i18n";

/** The categories. Each one's tab shows its first emoji. */
const EMOJI = [
  "😀 😃 😄 😁 😆 😅 😂 🤣 🙂 😉 😊 😇 🥰 😍 🤩 😘 😋 😜 " +
    "🤪 😎 🤓 🥳 😏 😒 😔 😢 😭 😤 😡 🤯 😱 😴 🤔 🙄 😬 🤗",
  "👍 👎 👌 ✌️ 🤞 🤟 🤘 👏 🙌 🤝 🙏 💪 👋 🤚 ✋ 👀 🫶 🫡 🤷 🤦 🙋 🙇 💃 🕺",
  "❤️ 🧡 💛 💚 💙 💜 🖤 🤍 💔 💕 💞 💓 💗 💖 💘 💝 ✨ 🌟 ⭐ 🔥 💯 ✅ ❌ ❗ ❓ 🎉 🎊 🎁 🏆",
  "🌹 🌷 🌸 🌼 🌻 🌿 🍀 🌳 🌙 ☀️ ⛅ 🌧️ ❄️ 🌈 🐱 🐶 🐰 🦁 🐼 🦋 🐝 🐟 🕊️",
  "☕ 🍵 🍕 🍔 🍟 🌮 🍗 🍎 🍌 🍉 🍓 🍰 🎂 🍫 🍦 🥤 🍽️ 🥙",
  "📱 💻 📞 ✉️ 📷 🎧 🎵 🎬 📚 ✏️ 📌 🔑 🔒 💡 ⏰ 💰 🚗 ✈️ 🏠 🌍 🎮 ⚽",
].map((category) => category.split(" "));

export function emojiPanel(open: boolean, chosen: number): Html {
  const tabs = EMOJI.map(
    ([first], i) => html`
      <button role="tab" data-cat="${i}" aria-selected="${String(i === chosen)}">${first}</button>
    `,
  );
  const cells =
    open &&
    EMOJI[chosen]?.map(
      (emoji) => html`
        <button data-emoji="${emoji}">${emoji}</button>
      `,
    );
  return html`
    <div id="emojipanel" class="emojipanel" ${!open && "hidden"}>
      <div class="cats" role="tablist" aria-label="${T("w_emoji")}">${tabs}</div>
      <div class="grid" data-key="${chosen}">${cells}</div>
    </div>
  `;
}
