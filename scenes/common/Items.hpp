// Item ids by name: the index into the item names and the frame of the icon sheet.
#pragma once

namespace qv::scenes {

// Numbers 49 items from 1 upward without a gap, as compile-time constants that all including files
// share. Code that hands an item over turns the id into its name with itemName() and changes the
// inventory by that name, so an id must stay in step with both the name list and the icon frames.
// A number slipped in mid-list would shift the ids after it onto the wrong name and icon. No item
// has id 0.
inline constexpr int itemBlankJournal = 1;
inline constexpr int itemStrangeKey = 2;
inline constexpr int itemHatchet = 3;
inline constexpr int itemChoppedWood = 4;
inline constexpr int itemSunStatue = 5;
inline constexpr int itemSilverIngot = 6;
inline constexpr int itemBirdseed = 7;
inline constexpr int itemSilverCasting = 8;
inline constexpr int itemBrassKey = 9;
inline constexpr int itemWoodenLadder = 10;
inline constexpr int itemGlowingStar1 = 11;
inline constexpr int itemGlowingStar2 = 12;
inline constexpr int itemGlowingStar3 = 13;
inline constexpr int itemOrangeBanner = 14;
// The three orbs are separate items because each fits one socket in OrbShrine.cpp: 15 the
// square's, 16 the chasm's, 17 the city edge's.
inline constexpr int itemMysticalOrb1 = 15;
inline constexpr int itemMysticalOrb2 = 16;
inline constexpr int itemMysticalOrb3 = 17;
inline constexpr int itemSymbolWheel = 18;
inline constexpr int itemInsectCollectingKit = 19;
inline constexpr int itemFireflies = 20;
inline constexpr int itemLargePearl = 21;
inline constexpr int itemJeweledFlower = 22;
inline constexpr int itemRedFlower = 23;
inline constexpr int itemRedPowder = 24;
inline constexpr int itemFilledJar = 25;
inline constexpr int itemStainedGlass = 26;
inline constexpr int itemPryBar = 27;
inline constexpr int itemOars = 28;
inline constexpr int itemPianoKey = 29;
inline constexpr int itemFeather = 30;
inline constexpr int itemMirrorShard = 31;
inline constexpr int itemSmallGear = 32;
inline constexpr int itemWoodenBucket = 33;
inline constexpr int itemWaxStamp = 34;
inline constexpr int itemWhiteCandle = 35;
// A changed state is an item of its own with its own icon frame: 35 unlit, 36 lit.
inline constexpr int itemLitWhiteCandle = 36;
inline constexpr int itemShears = 37;
inline constexpr int itemConchShell = 38;
inline constexpr int itemMagicRing = 39;
inline constexpr int itemAcorns = 40;
inline constexpr int itemEmptyTinctureBottle = 41;
inline constexpr int itemFullTinctureBottle = 42;
inline constexpr int itemShovel = 43;
inline constexpr int itemFlameGem1 = 44;
inline constexpr int itemFlameGem2 = 45;
inline constexpr int itemDraftingCompass = 46;
inline constexpr int itemBlueCrystal = 47;
inline constexpr int itemTransparentOverlay = 48;
inline constexpr int itemTelescopicLens = 49;

}  // namespace qv::scenes
