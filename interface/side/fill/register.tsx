// Gives the side window its fill mode.
import { setFillPanel } from "../window";
import { FillPanel } from "./FillPanel";

setFillPanel((data) => <FillPanel data={data} />);
