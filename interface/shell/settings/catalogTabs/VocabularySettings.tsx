// The Vocabularies tab: the lists that fill a track card's pickers, one open at a time,
// with their values, favourites and own values. Every change writes the whole definition
// at once; deleting an own list takes its values off every track, with no undo.

import { useEffect, useMemo, useState } from "react";
import {
  builtinVocabLists,
  builtinVocabValues,
  columnKeyOfList,
  deleteVocabList,
  loadCustomValues,
  loadFavouriteValues,
  loadVocabLists,
  newVocabList,
  orderByLayout,
  saveCustomValues,
  saveFavouriteValues,
  saveVocabLists,
  valuesInUseOf,
  vocabValues,
  type ValuesByList,
  type VocabList,
} from "../../../catalogue/fields";
import { deleteListValues, loadAllAttributeValues, loadMetadataValues } from "../../../catalogue/store";
import { countText, currentLocale, translate } from "../../texts";
import { AddField, InlineField } from "../InlineFields";
import type { SettingsTabContext } from "../settingsTabs";
import { SettingSwitch } from "../SettingSwitch";
import { failureText, shownName } from "./shared";
import { addFlash, addValues, otherGenreList } from "./vocabValues";

const SEARCH_FROM = 12;

type Props = Pick<SettingsTabContext, "db" | "onChanged" | "onFlash" | "askConfirm" | "dataVersion">;

export function VocabularySettings({ db, onChanged, onFlash, askConfirm, dataVersion }: Props) {
  const [lists, setLists] = useState<VocabList[]>(loadVocabLists);
  const [favourites, setFavourites] = useState<ValuesByList>(loadFavouriteValues);
  const [own, setOwn] = useState<ValuesByList>(loadCustomValues);
  const [metadata, setMetadata] = useState<Partial<Record<string, readonly string[]>>>({});
  const [attributes, setAttributes] = useState<Partial<Record<string, readonly string[]>>>({});
  const [openId, setOpenId] = useState<string | null>(null);
  const [search, setSearch] = useState("");
  const [addKey, setAddKey] = useState(0);

  useEffect(() => {
    let live = true;
    Promise.all([loadMetadataValues(db), loadAllAttributeValues(db)]).then(
      ([m, a]) => {
        if (!live) return;
        setMetadata(m as unknown as Record<string, readonly string[]>);
        setAttributes(a);
      },
      (e) => console.warn("values in use not read:", e),
    );
    return () => {
      live = false;
    };
  }, [db, dataVersion]);

  const collator = useMemo(() => new Intl.Collator(currentLocale()), []);
  const inUse = (id: string) => valuesInUseOf(id, metadata, attributes);
  const valuesOf = (id: string) => vocabValues(id, own[id] ?? [], inUse(id));

  const saveLists = (next: VocabList[]) => {
    saveVocabLists(next);
    setLists(next);
    onChanged();
  };
  const saveOwn = (next: ValuesByList) => {
    saveCustomValues(next);
    setOwn(next);
    onChanged();
  };
  const saveFavourites = (next: ValuesByList) => {
    saveFavouriteValues(next);
    setFavourites(next);
    onChanged();
  };

  const open = (id: string | null) => {
    setOpenId(id);
    setSearch("");
    setAddKey((k) => k + 1);
  };

  const add = (list: VocabList, text: string) => {
    const other = otherGenreList(list.id);
    const otherValues = other ? [...(builtinVocabValues[other] ?? []), ...(own[other] ?? [])] : [];
    const outcome = addValues(text, list.id, valuesOf(list.id), otherValues);
    if (outcome.added.length > 0) saveOwn({ ...own, [list.id]: [...(own[list.id] ?? []), ...outcome.added] });
    const flash = addFlash(outcome);
    if (flash) onFlash(flash);
  };

  const toggleFavourite = (listId: string, value: string) => {
    const current = favourites[listId] ?? [];
    saveFavourites({ ...favourites, [listId]: current.includes(value) ? current.filter((v) => v !== value) : [...current, value] });
  };

  const removeOwn = (listId: string, value: string) => {
    const nextOwn = { ...own, [listId]: (own[listId] ?? []).filter((v) => v !== value) };
    saveCustomValues(nextOwn);
    setOwn(nextOwn);
    if ((favourites[listId] ?? []).includes(value)) {
      const nextFav = { ...favourites, [listId]: favourites[listId].filter((v) => v !== value) };
      saveFavouriteValues(nextFav);
      setFavourites(nextFav);
    }
    onChanged();
  };

  const removeList = async (list: VocabList) => {
    const yes = await askConfirm({
      title: translate("Delete list"),
      message: translate("Delete “{name}”? Its values are removed from every track.", { name: list.name }),
      confirmLabel: translate("Delete"),
      danger: true,
    });
    if (!yes) return;
    try {
      await deleteListValues(db, list.id);
    } catch (e) {
      onFlash(failureText("delete that list", e));
      return;
    }
    deleteVocabList(list.id);
    setLists(loadVocabLists());
    setFavourites(loadFavouriteValues());
    setOwn(loadCustomValues());
    if (openId === list.id) open(null);
    onChanged();
  };

  const createList = (text: string) => {
    const list = newVocabList(text, lists);
    saveLists([...lists, list]);
    open(list.id);
  };

  return (
    <div className="catalog-tab">
      <p className="settings-hint">
        {translate(
          "These lists fill the pickers on a track card — genre, mood and the rest. Turn one off to hide it everywhere. Add your own for anything the defaults miss. The order they appear in is set in Columns, above the catalog, together with fields and platforms.",
        )}
      </p>
      <ul className="catalog-tab-rows">
        {orderByLayout(lists, columnKeyOfList).map((list) => {
          const name = shownName(list, builtinVocabLists, list.id);
          const values = valuesOf(list.id);
          const isOpen = openId === list.id;
          const favs = favourites[list.id] ?? [];
          const ownValues = own[list.id] ?? [];
          const needle = search.trim().toLowerCase();
          const shown = values
            .filter((v) => !needle || v.toLowerCase().includes(needle))
            .sort((a, b) => Number(favs.includes(b)) - Number(favs.includes(a)) || collator.compare(a, b));
          return (
            <li key={list.id} className="catalog-tab-row">
              <div className="catalog-tab-row-main vocab-head" title={translate("Click to open")} onClick={() => open(isOpen ? null : list.id)}>
                <button
                  type="button"
                  className="vocab-chevron"
                  aria-label={isOpen ? translate("Collapse list") : translate("Expand list")}
                  aria-expanded={isOpen}
                  onClick={(e) => {
                    e.stopPropagation();
                    open(isOpen ? null : list.id);
                  }}
                >
                  {isOpen ? "▾" : "▸"}
                </button>
                <InlineField
                  className="catalog-tab-name"
                  value={name}
                  label={translate("Rename {name}", { name })}
                  onCommit={async (text) => {
                    saveLists(lists.map((l) => (l.id === list.id ? { ...l, name: text } : l)));
                    return true;
                  }}
                />
                <span className="catalog-tab-count">{countText(values.length, "value", "values")}</span>
                {!list.builtin && <span className="catalog-tab-tag">{translate("custom")}</span>}
                <span className="catalog-tab-gap" />
                <span onClick={(e) => e.stopPropagation()}>
                  <SettingSwitch
                    on={list.enabled}
                    label={translate("Enable {name}", { name })}
                    onChange={(on) => saveLists(lists.map((l) => (l.id === list.id ? { ...l, enabled: on } : l)))}
                  />
                </span>
              </div>
              {isOpen && (
                <div className="vocab-body">
                  {values.length > SEARCH_FROM && (
                    <input
                      type="search"
                      value={search}
                      placeholder={translate("Search values…")}
                      aria-label={translate("Search values")}
                      onChange={(e) => setSearch(e.target.value)}
                      onKeyDown={(e) => {
                        if (e.key === "Escape") {
                          e.preventDefault();
                          e.stopPropagation();
                          setSearch("");
                        }
                      }}
                    />
                  )}
                  {values.length === 0 && !needle ? (
                    <p className="catalog-tab-desc">{translate("No values yet — add some below.")}</p>
                  ) : (
                    <ul className="vocab-values">
                      {shown.map((v) => {
                        const fav = favs.includes(v);
                        return (
                          <li key={v} className="vocab-value">
                            <button
                              type="button"
                              className="vocab-star"
                              aria-pressed={fav}
                              aria-label={fav ? translate("Unfavorite") : translate("Favorite")}
                              onClick={() => toggleFavourite(list.id, v)}
                            >
                              {fav ? "★" : "☆"}
                            </button>
                            <span>{v}</span>
                            {ownValues.includes(v) && !(builtinVocabValues[list.id] ?? []).includes(v) && !inUse(list.id).includes(v) && (
                              <button type="button" className="vocab-remove" aria-label={translate("Remove value")} onClick={() => removeOwn(list.id, v)}>
                                ×
                              </button>
                            )}
                          </li>
                        );
                      })}
                    </ul>
                  )}
                  <AddField
                    key={addKey}
                    className="catalog-tab-add"
                    button={translate("Add value")}
                    placeholder={translate("Add value(s) — comma-separated…")}
                    label={translate("Add values")}
                    onAdd={(text) => add(list, text)}
                  />
                  {!list.builtin && (
                    <button type="button" className="catalog-tab-danger" onClick={() => void removeList(list)}>
                      {translate("Delete list")}
                    </button>
                  )}
                </div>
              )}
            </li>
          );
        })}
      </ul>
      <AddField
        className="catalog-tab-add"
        button={translate("New list")}
        placeholder={translate("List name (e.g. Instruments)…")}
        label={translate("New list name")}
        onAdd={createList}
      />
    </div>
  );
}
