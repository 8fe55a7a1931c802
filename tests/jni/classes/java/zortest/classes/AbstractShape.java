package zortest.classes;

/** Cannot be instantiated: NewObject raises InstantiationException. */
public abstract class AbstractShape {
    public AbstractShape() {
    }
}
