import { errorTextOf, type ErrorCode } from '../shared/endpoint-errors';
import { Field } from '../shared/field';
import { FieldList } from '../shared/field-list';
import { Section } from '../shared/section';
import { StatusMark } from '../shared/status-mark';

export interface UnreachableViewProps {
  reason: ErrorCode;
  detail?: string;
}

// Stands in for every area while nothing can be read: no figure is drawn,
// since none was received.
export function UnreachableView({ reason, detail }: UnreachableViewProps) {
  const texts = errorTextOf(reason);
  return (
    <Section title="Status" level={2}>
      <p className="lk-headline">
        <StatusMark status="unknown" label="Protection status cannot be determined" />
      </p>
      <FieldList>
        <Field label="What happened" rawValue={reason}>
          {texts.meaning}
        </Field>
        <Field label="What to try">{detail ?? texts.remedy}</Field>
      </FieldList>
      <p className="lk-note">
        This is a statement about this application, not about your computer. Nothing was received, so nothing below
        could be filled in — and a zero would be a measurement we did not take.
      </p>
    </Section>
  );
}
