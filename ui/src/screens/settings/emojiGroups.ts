// The emoji picker's groups, in the order their tabs show. A symbol may sit in more than one group
// (a shopping trolley is food and shopping); the search list shows each once.

export interface EmojiGroup {
  id: string;
  tab: string;
  title: string;
  emojis: string[];
}

const group = (id: string, tab: string, title: string, emojis: string): EmojiGroup => ({ id, tab, title, emojis: emojis.split(' ') });

export const emojiGroups: EmojiGroup[] = [
  group('fav', '⭐', 'Common', '💰 💵 💳 🏦 📈 💹 🏠 🚗 ✈️ 🎓 💊 🛒 ☕ 🍔 🎬 💡 📱 💼 🎁 🧾 📊 🌿 🏥 📚'),
  group('food', '🍔', 'Food & Drink', '🍔 🍕 🌮 🍣 🍜 🥗 🍺 ☕ 🧋 🍷 🥩 🧁 🍦 🛒 🥦 🥐 🍳 🫕 🧀 🥑 🍓 🍰 🍩 🥡 🥙 🌯 🥪'),
  group('trans', '🚗', 'Transport', '🚗 ⛽ 🚌 ✈️ 🚂 🚢 🏍️ 🚲 🛵 🚕 🚁 ⚓ 🛳️ 🚀 🛺 🅿️ 🛣️ 🗺️'),
  group('shop', '🛍️', 'Shopping', '🛍️ 👗 👟 💄 📦 🛒 🏷️ 🎁 💎 ⌚ 👜 🕶️ 🧣 💍 👒 🧤 👠 🪮'),
  group('home', '🏠', 'Home', '🏠 🏡 🔧 🪴 🛋️ 🧹 💡 🔑 🪟 🛁 🧺 🪣 🧴 🔨 🪑 🚿 🧯 🏗️ 🛏️ 🪞'),
  group('money', '💰', 'Finance', '💰 💵 💳 🏦 📈 📉 💹 💴 💶 💷 🪙 💸 🤑 📊 🧾 💱 🏧 🔐 📋'),
  group('health', '🏥', 'Health', '🏥 💊 💉 🩺 🏋️ 🧘 🚴 🩹 🧬 🦷 👓 🏃 🛏️ 🩻 🧸 🫀 🧠 🩼'),
  group('fun', '🎬', 'Entertainment', '🎬 🎮 🎭 🎵 🎸 🎲 🏀 ⚽ 🎯 🎪 🎡 🎟️ 🎧 📺 🎻 🎹 🎨 🎠 🎳'),
  group('edu', '📚', 'Education', '📚 🎓 ✏️ 📝 💻 🔬 🏫 📐 📏 🌐 🔭 📖 🗒️ 🖊️ 🧪 🔮 🗃️ 📌'),
  group('work', '💼', 'Work', '💼 📋 📊 📅 🖥️ 🖨️ 📠 📞 ✉️ 📬 🔐 🗂️ 📌 🖊️ 🗑️ 📎 🖇️ 📤'),
  group('nat', '🌿', 'Nature & Pets', '🌿 🐾 🐕 🐈 🌳 🌊 ☀️ 🌧️ ❄️ 🌺 🍃 🦋 🐟 🌱 🌙 ⭐ 🌈 🦮 🐠'),
];

/** Every emoji of every group, each once, in group order. */
export const everyEmoji: string[] = [...new Set(emojiGroups.flatMap((g) => g.emojis))];
