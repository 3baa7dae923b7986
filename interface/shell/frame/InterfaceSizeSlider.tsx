// The interface-size slider of the catalogue and In progress views. Keys and slider agree
// through the "kt:zoomchange" event.

import { useEffect, useState, type CSSProperties } from "react";
import { keyLabel } from "../../lib/helpers";
import { setZoom, storedZoom, ZOOM_EVENT, ZOOM_MAX, ZOOM_MIN } from "./appearance";
import { translate } from "../texts";

export function InterfaceSizeSlider() {
  const [zoom, setShown] = useState(storedZoom);
  useEffect(() => {
    const follow = (e: Event) => setShown(typeof (e as CustomEvent).detail === "number" ? (e as CustomEvent).detail : storedZoom());
    window.addEventListener(ZOOM_EVENT, follow);
    return () => window.removeEventListener(ZOOM_EVENT, follow);
  }, []);
  const fill = ((zoom - ZOOM_MIN) / (ZOOM_MAX - ZOOM_MIN)) * 100;
  return (
    <input
      type="range"
      className="zoom-slider"
      min={ZOOM_MIN}
      max={ZOOM_MAX}
      step={1}
      value={zoom}
      aria-label={translate("Interface size")}
      aria-valuetext={translate("{zoom} percent", { zoom })}
      title={keyLabel(translate("Interface size — {zoom}%  ·  ⌘ +  ⌘ −  ⌘ 0", { zoom }))}
      style={{ "--fill": String(fill) } as CSSProperties}
      onChange={(e) => setShown(setZoom(Number(e.currentTarget.value)))}
    />
  );
}
