-- The start-up texts of content version 7 (see lua/Config/language.lua).
return {
  ["LanguageId/1/NeedUpdate"] = "A new version of the road is needed",
  ["LanguageId/11/LoadAssetToMembery"] = "Loading the road to the hall",
}
